#include "gui/SvgBytes.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

QByteArray svgBytes(QSize size, const QRectF& viewBox, const QString& title, const QString& description,
                    const std::function<void(QPainter&)>& paint)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(viewBox);
    svg.setResolution(96);
    svg.setTitle(title);
    if (!description.isEmpty())
        svg.setDescription(description);
    QPainter painter(&svg);
    paint(painter);
    painter.end();
    return bytes;
}
