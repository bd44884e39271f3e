#pragma once

#include "common/Canvas.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <string_view>

#include <functional>

class QImage;
class QPainter;

// What the drawing operations of an analysis window see of its surface: the
// client area's size in logical pixels, its background colour (fills, text
// boxes and the gaps of dotted and dash-dotted lines) and the window font.
// A picture of a whole drawing is a surface of its own that need not start
// at the window's corner: `origin` is where its top-left corner lies in the
// drawing's coordinates, (0, 0) for the client area.
struct SurfaceLook {
    QSize size;
    QColor background;
    QFont font;
    QPoint origin;

    QRect area() const { return QRect(origin, size); }
};

// Paints one drawing operation of an analysis window's surface with a
// QPainter, whatever device the painter is on: the window's kept image
// (QtCanvas, and a PNG of it) or a vector document (VectorCanvas, SVG).
// The painter is begun by the caller, who also keeps the pen and the
// current point and sets any clipping.
//
// Where the devices differ:
// - Raster: a line is painted with both end points, as Qt paints lines; the
//   caller puts the end point's pixels back. Above a device pixel ratio of
//   1 each logical pixel is a block of device pixels.
// - Vector: there are no pixels to put back, so a line stops half a pixel
//   short of its end point's centre: along a row or a column it covers
//   exactly the pixels the window paints, dash pattern included. Each line
//   is one path; the gaps of a dotted or dash-dotted line are a rectangle of
//   background colour painted just before it (so the line stays a single
//   path). A rectangle's outline is its four sides, one path each.
class SurfacePainter {
public:
    enum class Device { Raster, Vector };

    SurfacePainter(QPainter& painter, SurfaceLook look, Device device, qreal ratio = 1);

    // A one-pixel line from `from` to `to` in the pen's colour and style.
    void line(kav::Color color, kav::PenStyle style, QPoint from, QPoint to);

    // The text with its top-left corner at (x, y), black on a box of the
    // background colour. Returns the point after it, where the current
    // point moves.
    QPoint text(int x, int y, std::string_view text);

    // The area filled with the background colour and outlined with the pen.
    void rectangle(kav::Color color, kav::PenStyle style, const QRect& area);

    // The area of a rectangle between two corners: the right and bottom
    // edges are outside, as with the platform's rectangles ((0, 0)-(10, 10)
    // covers pixels 0..9). Empty when it covers no pixel.
    static QRect rectangleArea(int x1, int y1, int x2, int y2);

    // The pixels of an image at device pixel ratio `ratio` that the logical
    // pixels `logical` (counted from the image's corner) cover.
    static QRect devicePixels(const QRect& logical, qreal ratio);

private:
    void stroke(kav::Color color, kav::PenStyle style, const QLineF& centres);

    QPainter& painter_;
    SurfaceLook look_;
    Device device_;
    qreal ratio_;
};

// Runs `paint`, then puts the pixels `keep` of `image` (device pixels; none
// when empty) back as they were before: a line's end point, which the
// surface never paints.
void paintKeeping(QImage& image, const QRect& keep, const std::function<void()>& paint);
