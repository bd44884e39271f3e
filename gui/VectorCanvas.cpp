#include "gui/VectorCanvas.h"

#include <QFontInfo>
#include <QPainter>

namespace {

// The look with the font named by the face it resolves to here: a document
// names one family, and a viewer lacking the window's own family would pick
// a stand-in of its own instead of the face the window shows.
SurfaceLook withResolvedFont(SurfaceLook look)
{
    look.font.setFamily(QFontInfo(look.font).family());
    return look;
}

} // namespace

VectorCanvas::VectorCanvas(QPainter& painter, const SurfaceLook& look, const QRegion& drawable)
    : painter_(painter),
      look_(withResolvedFont(look)),
      drawable_(drawable),
      surface_(painter, look_, SurfacePainter::Device::Vector)
{
    painter_.fillRect(QRect(QPoint(0, 0), look_.size), look_.background);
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
    const QRegion hidden = QRegion(QRect(QPoint(0, 0), look_.size)) - drawable_;
    for (const QRect& rect : hidden)
        painter_.fillRect(rect, look_.background);
}
