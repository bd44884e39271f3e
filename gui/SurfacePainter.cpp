#include "gui/SurfacePainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QtMath>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

Qt::PenStyle qtStyle(kav::PenStyle style)
{
    switch (style) {
    case kav::PenStyle::Dot:
        return Qt::DotLine; // 1 on, 2 off
    case kav::PenStyle::DashDot:
        return Qt::DashDotLine; // 4 on, 2 off, 1 on, 2 off
    case kav::PenStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}

QColor qtColor(kav::Color color)
{
    return QColor(color.r, color.g, color.b);
}

} // namespace

SurfacePainter::SurfacePainter(QPainter& painter, SurfaceLook look, Device device, qreal ratio)
    : painter_(painter), look_(std::move(look)), device_(device), ratio_(ratio)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setBackgroundMode(Qt::OpaqueMode);
    painter_.setBackground(look_.background);
}

void SurfacePainter::line(kav::Color color, kav::PenStyle style, QPoint from, QPoint to)
{
    if (device_ == Device::Raster && ratio_ == 1) {
        // Qt paints both end points of a square-capped line, and its dash
        // pattern starts at the first point given.
        QPen pen(qtColor(color));
        pen.setWidth(0);
        pen.setStyle(qtStyle(style));
        pen.setCapStyle(Qt::SquareCap);
        painter_.setPen(pen);
        painter_.drawLine(from, to);
        return;
    }
    const QPointF centre(0.5, 0.5);
    stroke(color, style, QLineF(QPointF(from) + centre, QPointF(to) + centre));
}

void SurfacePainter::stroke(kav::Color color, kav::PenStyle style, const QLineF& centres)
{
    // The line runs through the centres of its pixels, one pixel wide, from
    // the outer edge of the first, and its dash pattern is counted in
    // logical pixels from there, as at ratio 1. On the image it goes on to
    // the outer edge of the last pixel (put back afterwards); on a vector
    // device it ends where the end point's pixel begins.
    const qreal length = centres.length();
    const QPointF half = length > 0 ? (centres.p2() - centres.p1()) * (0.5 / length) : QPointF(0.5, 0);
    const bool vector = device_ == Device::Vector;
    const QLineF line(centres.p1() - half, vector ? centres.p2() - half : centres.p2() + half);
    const QPen pen(qtColor(color), 1.0, qtStyle(style), Qt::FlatCap);
    const bool styled = style != kav::PenStyle::Solid;

    if (!vector) {
        if (styled) {
            painter_.setPen(QPen(look_.background, 1.0, Qt::SolidLine, Qt::FlatCap));
            painter_.drawLine(line);
        }
        painter_.setPen(pen);
        painter_.drawLine(line);
        return;
    }

    // In opaque mode Qt would add a second path for the gaps; a band of the
    // background colour below the line does that job instead, as a
    // rectangle (turned with the line where it slopes).
    painter_.setBackgroundMode(Qt::TransparentMode);
    if (styled) {
        if (line.dx() == 0 || line.dy() == 0) {
            const QPointF across = line.dy() == 0 ? QPointF(0, 0.5) : QPointF(0.5, 0);
            painter_.fillRect(QRectF(line.p1() - across, line.p2() + across).normalized(), look_.background);
        } else {
            painter_.save();
            painter_.translate(line.p1());
            painter_.rotate(-line.angle());
            painter_.fillRect(QRectF(0, -0.5, line.length(), 1), look_.background);
            painter_.restore();
        }
    }
    QPainterPath path(line.p1());
    path.lineTo(line.p2());
    painter_.setPen(pen);
    painter_.drawPath(path);
    painter_.setBackgroundMode(Qt::OpaqueMode);
}

QPoint SurfacePainter::text(int x, int y, std::string_view text)
{
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(look_.font);
    const int advance = metrics.horizontalAdvance(s);
    // Coordinates come from the drawing routines and may lie anywhere in the
    // 32-bit range: the text box is placed in 64-bit arithmetic and only a
    // box that meets the surface is painted.
    const qint64 left = x, top = y;
    const qint64 right = left + advance, bottom = top + metrics.height();
    const QRect area = look_.area();
    if (right > area.left() && left <= area.right() && bottom > area.top() && top <= area.bottom()) {
        painter_.setFont(look_.font);
        // The drawing surface has one look whatever the desktop theme: its
        // texts are black like its lines, on its own background.
        painter_.setPen(qtColor(kav::colors::Black));
        painter_.drawText(QPoint(x, y + metrics.ascent()), s);
    }
    // The current point moves to the end of the text, wrapping like the
    // pixel fields.
    return QPoint(static_cast<int>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(advance)), y);
}

QRect SurfacePainter::rectangleArea(int x1, int y1, int x2, int y2)
{
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (right - left < 1 || bottom - top < 1)
        return QRect();
    return QRect(left, top, right - left, bottom - top);
}

QRect SurfacePainter::devicePixels(const QRect& logical, qreal ratio)
{
    const QPoint topLeft(qFloor(logical.x() * ratio), qFloor(logical.y() * ratio));
    const QPoint end(qFloor((logical.x() + logical.width()) * ratio), qFloor((logical.y() + logical.height()) * ratio));
    return QRect(topLeft, end - QPoint(1, 1));
}

void SurfacePainter::rectangle(kav::Color color, kav::PenStyle style, const QRect& area)
{
    painter_.fillRect(area, look_.background);
    painter_.setBrush(Qt::NoBrush);
    if (device_ == Device::Raster && ratio_ == 1) {
        QPen pen(qtColor(color));
        pen.setWidth(0);
        pen.setStyle(qtStyle(style));
        painter_.setPen(pen);
        painter_.drawRect(area.adjusted(0, 0, -1, -1));
        return;
    }
    if (device_ == Device::Vector) {
        // The four sides, each one path along its own pixels, its gaps on
        // the fill. On the image the outline runs clockwise from the
        // top-left corner, that corner painted last: each side starts with
        // the pixel after a corner and ends with the next corner, and takes
        // the pattern up where the last one left it (no viewer's joins come
        // into it).
        const int w = area.width() - 1, h = area.height() - 1; // pixels per side
        const qreal l = area.left(), t = area.top(), r = l + area.width(), b = t + area.height();
        const QLineF sides[] = {{l + 1, t + 0.5, r, t + 0.5},
                                {r - 0.5, t + 1, r - 0.5, b},
                                {r - 1, b - 0.5, l, b - 0.5},
                                {l + 0.5, b - 1, l + 0.5, t}};
        const int lengths[] = {w, h, w, h};
        painter_.setBackgroundMode(Qt::TransparentMode);
        int along = 0;
        for (int i = 0; i < 4; ++i) {
            if (lengths[i] > 0) {
                QPen pen(qtColor(color), 1.0, qtStyle(style), Qt::FlatCap);
                pen.setDashOffset(along);
                painter_.setPen(pen);
                QPainterPath path(sides[i].p1());
                path.lineTo(sides[i].p2());
                painter_.drawPath(path);
            }
            along += lengths[i];
        }
        painter_.setBackgroundMode(Qt::OpaqueMode);
        return;
    }
    // The outline through the centres of the outer ring of pixels.
    const QRectF ring = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    stroke(color, style, QLineF(ring.topLeft(), ring.topRight()));
    stroke(color, style, QLineF(ring.topRight(), ring.bottomRight()));
    stroke(color, style, QLineF(ring.bottomRight(), ring.bottomLeft()));
    stroke(color, style, QLineF(ring.bottomLeft(), ring.topLeft()));
}

void paintKeeping(QImage& image, const QRect& keep, const std::function<void()>& paint)
{
    const QRect pixels = keep.intersected(image.rect());
    const QImage kept = pixels.isValid() ? image.copy(pixels) : QImage();
    paint();
    for (int dy = 0; dy < kept.height(); ++dy)
        for (int dx = 0; dx < kept.width(); ++dx)
            image.setPixel(pixels.x() + dx, pixels.y() + dy, kept.pixel(dx, dy));
}
