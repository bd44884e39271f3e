#include "gui/BandPicture.h"

#include "gui/ControlPictures.h"
#include "gui/PngBytes.h"
#include "gui/SvgBytes.h"
#include "gui/VectorCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

QString textOf(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The pixels the operations paint, as one box: a line's two end points, a
// text's box, a rectangle's area. Counted in 64 bits, since the drawing may
// reach the ends of the 32-bit range.
class ExtentCanvas : public kav::Canvas {
public:
    explicit ExtentCanvas(const QFont& font) : metrics_(font) {}

    void setPenColor(kav::Color) override {}
    void setPenStyle(kav::PenStyle) override {}
    void moveTo(int x, int y) override { current_ = QPoint(x, y); }
    void lineTo(int x, int y) override
    {
        if (current_ != QPoint(x, y)) {
            add(current_.x(), current_.y(), 1, 1);
            add(x, y, 1, 1);
        }
        current_ = QPoint(x, y);
    }
    void textOut(int x, int y, std::string_view text) override
    {
        const int advance = metrics_.horizontalAdvance(textOf(text));
        if (advance > 0)
            add(x, y, advance, metrics_.height());
        // The current point moves as on the surface.
        current_ = QPoint(static_cast<int>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(advance)), y);
    }
    void rectangle(int x1, int y1, int x2, int y2) override
    {
        const QRect area = SurfacePainter::rectangleArea(x1, y1, x2, y2);
        if (!area.isEmpty())
            add(area.x(), area.y(), area.width(), area.height());
    }

    // The box within `limit`; empty if nothing was painted there.
    QRect within(const QRect& limit) const
    {
        const qint64 l = std::max<qint64>(left_, limit.left()), t = std::max<qint64>(top_, limit.top());
        const qint64 r = std::min<qint64>(right_, qint64(limit.right()) + 1);
        const qint64 b = std::min<qint64>(bottom_, qint64(limit.bottom()) + 1);
        if (l >= r || t >= b)
            return QRect();
        return QRect(int(l), int(t), int(r - l), int(b - t));
    }

private:
    void add(qint64 x, qint64 y, qint64 w, qint64 h)
    {
        left_ = std::min(left_, x);
        top_ = std::min(top_, y);
        right_ = std::max(right_, x + w);
        bottom_ = std::max(bottom_, y + h);
    }

    QFontMetrics metrics_;
    QPoint current_;
    qint64 left_ = std::numeric_limits<qint64>::max(), top_ = std::numeric_limits<qint64>::max();
    qint64 right_ = std::numeric_limits<qint64>::min(), bottom_ = std::numeric_limits<qint64>::min();
};

// The operations painted on an image of the picture, as the window paints
// them on its own (a line without its end point, the opaque gaps, the text
// boxes), nothing clipped.
class RasterCanvas : public kav::Canvas {
public:
    RasterCanvas(QImage& image, const SurfaceLook& look) : image_(image), look_(look) {}

    void setPenColor(kav::Color color) override { color_ = color; }
    void setPenStyle(kav::PenStyle style) override { style_ = style; }
    void moveTo(int x, int y) override { current_ = QPoint(x, y); }
    void lineTo(int x, int y) override
    {
        const QPoint from = current_, to(x, y);
        current_ = to;
        if (from == to)
            return;
        const qreal ratio = image_.devicePixelRatio();
        const QRect end = look_.area().contains(to)
                              ? SurfacePainter::devicePixels(QRect(to - look_.origin, QSize(1, 1)), ratio)
                              : QRect();
        paintKeeping(image_, end, [&] {
            QPainter painter;
            begin(painter).line(color_, style_, from, to);
        });
    }
    void textOut(int x, int y, std::string_view text) override
    {
        QPainter painter;
        current_ = begin(painter).text(x, y, text);
    }
    void rectangle(int x1, int y1, int x2, int y2) override
    {
        const QRect area = SurfacePainter::rectangleArea(x1, y1, x2, y2);
        if (area.isEmpty())
            return;
        QPainter painter;
        begin(painter).rectangle(color_, style_, area);
    }

private:
    SurfacePainter begin(QPainter& painter)
    {
        painter.begin(&image_);
        painter.translate(-QPointF(look_.origin));
        return SurfacePainter(painter, look_, SurfacePainter::Device::Raster, image_.devicePixelRatio());
    }

    QImage& image_;
    SurfaceLook look_;
    kav::Color color_ = kav::colors::Black;
    kav::PenStyle style_ = kav::PenStyle::Solid;
    QPoint current_;
};

constexpr int kMinCaptionWidth = 360; // a narrow drawing still gets readable caption lines
constexpr int kSwatchLength = 24;
constexpr int kSwatchGap = 6; // between a key's line and its text
constexpr int kKeyGap = 18;   // between two keys on a row
constexpr int kLineGap = 3;   // between two lines of the caption

} // namespace

BandPicture::BandPicture(std::span<const kav::Stroke> strokes, const SurfaceLook& window, PictureCaption caption)
    : strokes_(strokes), window_(window)
{
    ExtentCanvas extent(window_.font);
    kav::replayStrokes(strokes_, extent);
    const QRect limit = window_.area().adjusted(-kReach, -kReach, kReach, kReach);
    drawing_ = extent.within(limit).adjusted(-kMargin, -kMargin, kMargin, kMargin);
    if (!drawing_.isValid()) // nothing drawn: the margins alone, at the window's corner
        drawing_ = QRect(window_.origin, QSize(2 * kMargin, 2 * kMargin));
    area_ = drawing_;
    layOutCaption(caption);
}

void BandPicture::layOutCaption(const PictureCaption& caption)
{
    if (caption.empty())
        return;
    const QFont font = resolvedFont(window_.font);
    const QFontMetrics metrics(font);
    const int width = std::max(drawing_.width() - 2 * kMargin, kMinCaptionWidth);
    const int left = drawing_.left() + kMargin;
    const int step = metrics.height() + kLineGap;
    int top = drawing_.bottom() + 1;
    int widest = 0;

    // Each line's pieces, carried on to a new line between two pieces.
    for (const QStringList& pieces : caption.lines) {
        QString line;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            // Typed texts among the pieces: a control character in one
            // shown by its picture, so that nothing typed breaks the lines.
            const QString piece
                = withControlPictures(pieces[i]) + (i + 1 < pieces.size() ? caption.separator : QString());
            if (!line.isEmpty() && metrics.horizontalAdvance(line + piece.trimmed()) > width) {
                captionTexts_.push_back({QPoint(left, top), line.trimmed()});
                widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
                top += step;
                line.clear();
            }
            line += piece;
        }
        captionTexts_.push_back({QPoint(left, top), line.trimmed()});
        widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
        top += step;
    }

    // The key's entries side by side, on as many rows as they need.
    int x = 0;
    bool row = false;
    for (const PictureCaption::Key& key : caption.key) {
        const QString meaning = withControlPictures(key.meaning);
        const int entry = kSwatchLength + kSwatchGap + metrics.horizontalAdvance(meaning);
        if (row && x + kKeyGap + entry > width) {
            top += step;
            x = 0;
        } else if (row) {
            x += kKeyGap;
        }
        const qreal middle = top + metrics.height() / 2.0;
        swatches_.push_back({QLineF(left + x, middle, left + x + kSwatchLength, middle), key.color, key.style});
        captionTexts_.push_back({QPoint(left + x + kSwatchLength + kSwatchGap, top), meaning});
        x += entry;
        widest = std::max(widest, x);
        row = true;
    }
    if (row)
        top += step;

    area_.setWidth(std::max(drawing_.width(), widest + 2 * kMargin));
    area_.setBottom(top - kLineGap + kMargin - 1);
}

void BandPicture::paintCaption(QPainter& painter) const
{
    const QFont font = resolvedFont(window_.font);
    const int ascent = QFontMetrics(font).ascent();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const Swatch& s : swatches_) {
        painter.setPen(QPen(s.color, 2, s.style, Qt::FlatCap));
        painter.drawLine(s.line);
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const Text& t : captionTexts_)
        painter.drawText(t.at + QPoint(0, ascent), t.text);
}

SurfaceLook BandPicture::pictureLook() const
{
    return SurfaceLook{area_.size(), window_.background, window_.font, area_.topLeft()};
}

QImage BandPicture::image(qreal scale) const
{
    const qint64 width = qCeil(area_.width() * scale), height = qCeil(area_.height() * scale);
    if (!(scale > 0) || width <= 0 || height <= 0 || width * height > kMaxPixels)
        return QImage();
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(scale);
    const int dotsPerMetre = qRound(96 * scale / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(window_.background);

    const SurfaceLook look = pictureLook();
    RasterCanvas canvas(image, look);
    kav::replayStrokes(strokes_, canvas);
    QPainter painter(&image);
    painter.translate(-QPointF(area_.topLeft()));
    paintCaption(painter);
    return image;
}

QByteArray BandPicture::png(qreal scale) const
{
    const QImage picture = image(scale);
    return picture.isNull() ? QByteArray() : pngBytes(picture);
}

QByteArray BandPicture::svg(const QString& title, const QString& description) const
{
    return svgBytes(area_.size(), area_, title, description, [this](QPainter& painter) {
        const SurfaceLook look = pictureLook();
        VectorCanvas vector(painter, look, QRegion(area_));
        kav::replayStrokes(strokes_, vector);
        vector.finish();
        paintCaption(painter);
    });
}
