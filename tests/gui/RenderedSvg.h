#pragma once

// An SVG file rendered by Qt's own renderer, for comparing saved pictures
// with the images they were made from.

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

// The document at `path` drawn over the whole of an image of `size` pixels
// first filled with magenta (which shows where it draws nothing); all
// magenta if it cannot be read.
inline QImage renderedSvg(const QString& path, const QSize& size)
{
    QSvgRenderer renderer(path);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}
