#include "gui/QtCanvas.h"

#include <QChildEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace {

Qt::PenStyle qtStyle(kav::PenStyle style)
{
    switch (style) {
    case kav::PenStyle::Dot:
        return Qt::DotLine;          // 1 on, 2 off
    case kav::PenStyle::DashDot:
        return Qt::DashDotLine;      // 4 on, 2 off, 1 on, 2 off
    case kav::PenStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}

} // namespace

QtCanvas::QtCanvas(QWidget* window) : QObject(window), window_(window)
{
    image_ = QImage(window->size(), QImage::Format_RGB32);
    image_.fill(backgroundColor());
    window->installEventFilter(this);
    for (QObject* child : window->children())
        watchChild(child);
}

QColor QtCanvas::backgroundColor() const
{
    return window_->palette().color(window_->backgroundRole());
}

void QtCanvas::setPenColor(kav::Color color)
{
    penColor_ = color;
}

void QtCanvas::setPenStyle(kav::PenStyle style)
{
    penStyle_ = style;
}

void QtCanvas::moveTo(int x, int y)
{
    curX_ = x;
    curY_ = y;
}

QRegion QtCanvas::drawableRegion() const
{
    QRegion region(image_.rect());
    for (QObject* child : window_->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && !widget->isHidden())
            region -= QRegion(widget->geometry());
    }
    return region;
}

void QtCanvas::beginPainting(QPainter& painter)
{
    painter.begin(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRegion(drawableRegion());
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(backgroundColor());
}

void QtCanvas::lineTo(int x, int y)
{
    const QPoint from(curX_, curY_);
    const QPoint to(x, y);
    curX_ = x;
    curY_ = y;
    if (from == to)
        return;

    // Qt paints both end points of a square-capped cosmetic line, and its dash
    // pattern starts at the first point given. The end point must stay as it
    // was, so its pixel is put back afterwards.
    const bool endInside = image_.rect().contains(to);
    const QRgb endPixel = endInside ? image_.pixel(to) : 0;
    {
        QPainter painter;
        beginPainting(painter);
        QPen pen(QColor(penColor_.r, penColor_.g, penColor_.b));
        pen.setWidth(0);
        pen.setStyle(qtStyle(penStyle_));
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.drawLine(from, to);
    }
    if (endInside)
        image_.setPixel(to, endPixel);
    window_->update();
}

void QtCanvas::textOut(int x, int y, std::string_view text)
{
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFont font = window_->font();
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(s);
    // Coordinates come from the drawing routines and may lie anywhere in the
    // 32-bit range: the text box is placed in 64-bit arithmetic and only a
    // box that meets the surface is painted.
    const qint64 left = x, top = y;
    const qint64 right = left + advance, bottom = top + metrics.height();
    if (right > 0 && left < image_.width() && bottom > 0 && top < image_.height()) {
        QPainter painter;
        beginPainting(painter);
        painter.setFont(font);
        painter.setPen(window_->palette().color(QPalette::WindowText));
        painter.drawText(QPoint(x, y + metrics.ascent()), s);
        window_->update();
    }
    // The current point moves to the end of the text, wrapping like the
    // pixel fields.
    curX_ = static_cast<int>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(advance));
    curY_ = y;
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    // The right and bottom edges are outside, as with the platform's
    // rectangles: (0, 0)-(10, 10) covers pixels 0..9.
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (right - left < 1 || bottom - top < 1)
        return;
    const QRect area(left, top, right - left, bottom - top);
    {
        QPainter painter;
        beginPainting(painter);
        painter.fillRect(area, backgroundColor());
        QPen pen(QColor(penColor_.r, penColor_.g, penColor_.b));
        pen.setWidth(0);
        pen.setStyle(qtStyle(penStyle_));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
    window_->update();
}

void QtCanvas::watchChild(QObject* child)
{
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && !widget->isWindow())
        widget->installEventFilter(this);
}

void QtCanvas::resetUnder(const QRect& area)
{
    QPainter painter(&image_);
    painter.fillRect(area, backgroundColor());
    painter.end();
    window_->update(area);
}

void QtCanvas::resizeImage(const QSize& size)
{
    if (size.width() <= image_.width() && size.height() <= image_.height())
        return;
    QImage grown(size.expandedTo(image_.size()), QImage::Format_RGB32);
    grown.fill(backgroundColor());
    QPainter painter(&grown);
    painter.drawImage(0, 0, image_);
    painter.end();
    image_ = grown;
}

bool QtCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Paint: {
            const QRect area = static_cast<QPaintEvent*>(event)->rect();
            QPainter painter(window_);
            painter.drawImage(area.topLeft(), image_, area);
            return true;
        }
        case QEvent::Resize:
            resizeImage(static_cast<QResizeEvent*>(event)->size());
            break;
        case QEvent::ChildAdded:
            watchChild(static_cast<QChildEvent*>(event)->child());
            break;
        default:
            break;
        }
        return false;
    }

    // A child control shown or hidden by the program: the surface under it
    // starts again from the background.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->parentWidget() == window_)
            resetUnder(widget->geometry());
    }
    return false;
}
