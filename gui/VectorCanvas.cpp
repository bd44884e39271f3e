#include "gui/VectorCanvas.h"

#include <QFontInfo>
#include <QPainter>

QFont resolvedFont(const QFont& font)
{
    QFont resolved = font;
    resolved.setFamily(QFontInfo(font).family());
    return resolved;
}

namespace {

SurfaceLook withResolvedFont(SurfaceLook look)
{
    look.font = resolvedFont(look.font);
    return look;
}

} // namespace

VectorCanvas::VectorCanvas(QPainter& painter, const SurfaceLook& look, const QRegion& drawable)
    : painter_(painter),
      look_(withResolvedFont(look)),
      drawable_(drawable),
      surface_(painter, look_, SurfacePainter::Device::Vector)
{
    painter_.fillRect(look_.area(), look_.background);
}

void VectorCanvas::setPenColor(kav::Color color)
{
    penColor_ = color;
}

void VectorCanvas::setPenStyle(kav::PenStyle style)
{
    penStyle_ = style;
}

void VectorCanvas::moveTo(int x, int y)
{
    current_ = QPoint(x, y);
}

void VectorCanvas::lineTo(int x, int y)
{
    const QPoint from = current_;
    current_ = QPoint(x, y);
    if (from != current_)
        surface_.line(penColor_, penStyle_, from, current_);
}

void VectorCanvas::textOut(int x, int y, std::string_view text)
{
    current_ = surface_.text(x, y, text);
}

void VectorCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    const QRect area = SurfacePainter::rectangleArea(x1, y1, x2, y2);
    if (!area.isEmpty())
        surface_.rectangle(penColor_, penStyle_, area);
}

void VectorCanvas::finish()
{
    const QRegion hidden = QRegion(look_.area()) - drawable_;
    for (const QRect& rect : hidden)
        painter_.fillRect(rect, look_.background);
}
