#include "gui/QtCanvas.h"

#include "gui/SurfacePainter.h"

#include <QChildEvent>
#include <QEvent>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWidget>
#include <QtMath>

#include <algorithm>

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
    return SurfacePainter::devicePixels(logical, ratio_).intersected(image_.rect());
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

SurfaceLook QtCanvas::look() const
{
    // Every property of the window's font counts as set: a painter takes
    // the properties a font leaves unset from the application's font, which
    // a desktop theme may change after start-up (the client area sets none
    // of its own, it inherits them).
    QFont font = window_->font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    return SurfaceLook{logicalRect().size(), backgroundColor(), font, QPoint(0, 0)};
}

kav::Stroke& QtCanvas::record(kav::Stroke::Kind kind)
{
    if (drawing_.size() >= kKeptStrokes) {
        // The older half goes, from a change of colour on, with the style
        // that was in effect there.
        const auto middle = drawing_.begin() + std::ptrdiff_t(drawing_.size() / 2);
        const auto cut = std::find_if(middle, drawing_.end(),
                                      [](const kav::Stroke& s) { return s.kind == kav::Stroke::Kind::Color; });
        if (cut != drawing_.end()) {
            kav::PenStyle style = kav::PenStyle::Solid;
            for (auto s = drawing_.begin(); s != cut; ++s)
                if (s->kind == kav::Stroke::Kind::Style)
                    style = s->style;
            drawing_.erase(drawing_.begin(), cut);
            kav::Stroke styled;
            styled.kind = kav::Stroke::Kind::Style;
            styled.style = style;
            drawing_.insert(drawing_.begin(), styled);
        }
    }
    kav::Stroke& s = drawing_.emplace_back();
    s.kind = kind;
    return s;
}

void QtCanvas::forgetDrawing()
{
    drawing_.clear();
    record(kav::Stroke::Kind::Color).color = penColor_;
    record(kav::Stroke::Kind::Style).style = penStyle_;
}

void QtCanvas::setPenColor(kav::Color color)
{
    penColor_ = color;
    record(kav::Stroke::Kind::Color).color = color;
}

void QtCanvas::setPenStyle(kav::PenStyle style)
{
    penStyle_ = style;
    record(kav::Stroke::Kind::Style).style = style;
}

void QtCanvas::moveTo(int x, int y)
{
    curX_ = x;
    curY_ = y;
    kav::Stroke& s = record(kav::Stroke::Kind::Move);
    s.x1 = x;
    s.y1 = y;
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

SurfacePainter QtCanvas::beginPainting(QPainter& painter)
{
    matchWindowRatio();
    ensureImage();
    painter.begin(&image_);
    painter.setClipRegion(drawableRegion());
    return SurfacePainter(painter, look(), SurfacePainter::Device::Raster, ratio_);
}

void QtCanvas::lineTo(int x, int y)
{
    const QPoint from(curX_, curY_);
    const QPoint to(x, y);
    curX_ = x;
    curY_ = y;
    if (!drawing_.empty() && drawing_.back().kind == kav::Stroke::Kind::Move) {
        kav::Stroke& line = drawing_.back();
        line.kind = kav::Stroke::Kind::Line;
        line.x2 = x;
        line.y2 = y;
    } else {
        kav::Stroke& s = record(kav::Stroke::Kind::LineTo);
        s.x1 = x;
        s.y1 = y;
    }
    if (from == to)
        return;

    // Qt paints both end points of a square-capped line, and its dash
    // pattern starts at the first point given. The end point must stay as it
    // was, so its pixels are put back afterwards.
    matchWindowRatio();
    ensureImage();
    const QRect end = logicalRect().contains(to) ? devicePixels(QRect(to, QSize(1, 1))) : QRect();
    paintKeeping(image_, end, [&] {
        QPainter painter;
        beginPainting(painter).line(penColor_, penStyle_, from, to);
    });
    window_->update();
}

void QtCanvas::textOut(int x, int y, std::string_view text)
{
    kav::Stroke& s = record(kav::Stroke::Kind::Text);
    s.x1 = x;
    s.y1 = y;
    s.text.assign(text);
    QPainter painter;
    const QPoint next = beginPainting(painter).text(x, y, text);
    painter.end();
    window_->update();
    curX_ = next.x();
    curY_ = next.y();
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    kav::Stroke& s = record(kav::Stroke::Kind::Rect);
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    const QRect area = SurfacePainter::rectangleArea(x1, y1, x2, y2);
    if (area.isEmpty())
        return;
    {
        QPainter painter;
        beginPainting(painter).rectangle(penColor_, penStyle_, area);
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
