#include "gui/QtCanvas.h"

#include <QChildEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QWidget>
#include <QtMath>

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
    ratio_ = window->devicePixelRatioF();
    window->installEventFilter(this);
    for (QObject* child : window->children())
        watchChild(child);
}

QImage QtCanvas::blankImage(const QSize& logical) const
{
    QImage image(QSize(qCeil(logical.width() * ratio_), qCeil(logical.height() * ratio_)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio_);
    image.fill(backgroundColor());
    return image;
}

void QtCanvas::ensureImage() const
{
    if (!image_.isNull())
        return;
    // At the window's size and pixel ratio of the moment.
    ratio_ = window_->devicePixelRatioF();
    image_ = blankImage(window_->size());
}

const QImage& QtCanvas::image() const
{
    ensureImage();
    return image_;
}

QRect QtCanvas::logicalRect() const
{
    // Without a picture yet, the one that would be made: the client area.
    return QRect(QPoint(0, 0), image_.isNull() ? window_->size() : image_.deviceIndependentSize().toSize());
}

QRect QtCanvas::devicePixels(const QRect& logical) const
{
    const QPoint topLeft(qFloor(logical.x() * ratio_), qFloor(logical.y() * ratio_));
    const QPoint end(qFloor((logical.x() + logical.width()) * ratio_),
                     qFloor((logical.y() + logical.height()) * ratio_));
    return QRect(topLeft, end - QPoint(1, 1)).intersected(image_.rect());
}

void QtCanvas::matchWindowRatio()
{
    // Without a picture there is nothing to carry over: it is made at the
    // ratio of its moment.
    const qreal ratio = window_->devicePixelRatioF();
    if (image_.isNull() || ratio == ratio_)
        return;
    // Moved to a screen of another ratio: the picture so far is carried over.
    const QImage old = image_;
    const QSize logical = logicalRect().size();
    ratio_ = ratio;
    image_ = blankImage(logical);
    QPainter painter(&image_);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(logical)), old);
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
    QRegion region(logicalRect());
    for (QObject* child : window_->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && !widget->isHidden())
            region -= QRegion(widget->geometry());
    }
    return region;
}

void QtCanvas::beginPainting(QPainter& painter)
{
    matchWindowRatio();
    ensureImage();
    painter.begin(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRegion(drawableRegion());
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(backgroundColor());
}

void QtCanvas::strokeLine(QPainter& painter, const QLineF& centres)
{
    // Above ratio 1, each logical pixel is a block of device pixels. The line
    // runs through the centres of its logical pixels, one logical pixel wide,
    // from the outer edge of the first to the outer edge of the last, and its
    // dash pattern is counted in logical pixels from the first one, as at
    // ratio 1; the gaps are painted in the background first.
    const qreal length = centres.length();
    const QPointF half = length > 0 ? (centres.p2() - centres.p1()) * (0.5 / length) : QPointF(0.5, 0);
    const QLineF line(centres.p1() - half, centres.p2() + half);
    const QColor color(penColor_.r, penColor_.g, penColor_.b);
    if (penStyle_ != kav::PenStyle::Solid) {
        painter.setPen(QPen(backgroundColor(), 1.0, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(line);
    }
    painter.setPen(QPen(color, 1.0, qtStyle(penStyle_), Qt::FlatCap));
    painter.drawLine(line);
}

void QtCanvas::lineTo(int x, int y)
{
    const QPoint from(curX_, curY_);
    const QPoint to(x, y);
    curX_ = x;
    curY_ = y;
    if (from == to)
        return;

    // Qt paints both end points of a square-capped line, and its dash
    // pattern starts at the first point given. The end point must stay as it
    // was, so its pixels are put back afterwards.
    matchWindowRatio();
    ensureImage();
    const QRect end = logicalRect().contains(to) ? devicePixels(QRect(to, QSize(1, 1))) : QRect();
    const QImage endPixels = end.isValid() ? image_.copy(end) : QImage();
    {
        QPainter painter;
        beginPainting(painter);
        if (ratio_ == 1) {
            QPen pen(QColor(penColor_.r, penColor_.g, penColor_.b));
            pen.setWidth(0);
            pen.setStyle(qtStyle(penStyle_));
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(from, to);
        } else {
            const QPointF centre(0.5, 0.5);
            strokeLine(painter, QLineF(QPointF(from) + centre, QPointF(to) + centre));
        }
    }
    for (int dy = 0; dy < endPixels.height(); ++dy)
        for (int dx = 0; dx < endPixels.width(); ++dx)
            image_.setPixel(end.x() + dx, end.y() + dy, endPixels.pixel(dx, dy));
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
    const QRect surface = logicalRect();
    if (right > 0 && left < surface.width() && bottom > 0 && top < surface.height()) {
        QPainter painter;
        beginPainting(painter);
        painter.setFont(font);
        // The drawing surface has one look whatever the desktop theme: its
        // texts are black like its lines, on its own background.
        painter.setPen(QColor(kav::colors::Black.r, kav::colors::Black.g, kav::colors::Black.b));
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
        painter.setBrush(Qt::NoBrush);
        if (ratio_ == 1) {
            QPen pen(QColor(penColor_.r, penColor_.g, penColor_.b));
            pen.setWidth(0);
            pen.setStyle(qtStyle(penStyle_));
            painter.setPen(pen);
            painter.drawRect(area.adjusted(0, 0, -1, -1));
        } else {
            // The outline through the centres of the outer ring of pixels.
            const QRectF ring = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
            strokeLine(painter, QLineF(ring.topLeft(), ring.topRight()));
            strokeLine(painter, QLineF(ring.topRight(), ring.bottomRight()));
            strokeLine(painter, QLineF(ring.bottomRight(), ring.bottomLeft()));
            strokeLine(painter, QLineF(ring.bottomLeft(), ring.topLeft()));
        }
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
    if (image_.isNull())
        return; // nothing drawn: the background shows anyway
    QPainter painter(&image_);
    painter.fillRect(area, backgroundColor());
    painter.end();
    window_->update(area);
}

void QtCanvas::resizeImage(const QSize& size)
{
    if (image_.isNull())
        return; // made at the window's size when first drawn on
    const QSize logical = logicalRect().size();
    if (size.width() <= logical.width() && size.height() <= logical.height())
        return;
    QImage grown = blankImage(size.expandedTo(logical));
    QPainter painter(&grown);
    painter.drawImage(QPointF(0, 0), image_);
    painter.end();
    image_ = grown;
}

bool QtCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Paint: {
            if (image_.isNull())
                return false; // the window's own background
            matchWindowRatio();
            const QRect area = static_cast<QPaintEvent*>(event)->rect();
            QPainter painter(window_);
            painter.drawImage(QRectF(area), image_, QRectF(devicePixels(area)));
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
