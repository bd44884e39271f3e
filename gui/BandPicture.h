#pragma once

#include "common/Stroke.h"
#include "gui/SurfacePainter.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// What goes under a saved diagram: lines of text, each made of pieces
// joined by `separator` and carried on to a new line between two pieces
// where the line would be wider than the picture, then a colour key: a
// short line of each colour followed by what it means.
struct PictureCaption {
    struct Key {
        QColor color;
        QString meaning;
        Qt::PenStyle style = Qt::SolidLine;
    };
    std::vector<QStringList> lines;
    std::vector<Key> key;
    QString separator = QStringLiteral(", ");

    bool empty() const { return lines.empty() && key.empty(); }
};

// A band diagram to save: every operation of the drawing, none clipped by
// the window's controls or by its size, on a surface of the window's look
// (background, font, line styles) trimmed to what the operations paint plus
// kMargin on each side, with the caption (if any) below.
//
// The drawing keeps the window's coordinates: the picture's area starts
// where the drawing does, the SVG's view box is that area (so its paths
// carry the operations' own coordinates) and the PNG is that area in
// pixels. A drawing that runs far off the window's surface (extreme inputs
// put lines near the ends of the 32-bit range) is cut kReach pixels beyond
// each of its edges.
class BandPicture {
public:
    static constexpr int kMargin = 16;
    static constexpr int kReach = 2000;
    // The most pixels an image of the picture may have.
    static constexpr qint64 kMaxPixels = qint64(1) << 26;

    // `strokes` are read, not copied: they must outlive the picture.
    // `window` is the window's surface (its size says where the window is).
    BandPicture(std::span<const kav::Stroke> strokes, const SurfaceLook& window, PictureCaption caption = {});

    // The picture, caption included, in the drawing's coordinates.
    QRect area() const { return area_; }
    // The part the drawing takes: what it paints, with the margin.
    QRect drawingArea() const { return drawing_; }

    // The picture with `scale` image pixels per pixel of the drawing and a
    // resolution of 96 × `scale` dots per inch, so that it prints at the
    // window's size whatever the scale. Null if it would have more than
    // kMaxPixels pixels.
    QImage image(qreal scale) const;
    // The image as a PNG file (pngBytes); empty if there is none.
    QByteArray png(qreal scale) const;
    // The picture as an SVG document: each line one path, each text a text
    // element, the caption's key lines paths.
    QByteArray svg(const QString& title, const QString& description) const;

private:
    struct Text {
        QPoint at; // top-left corner
        QString text;
    };
    struct Swatch {
        QLineF line;
        QColor color;
        Qt::PenStyle style;
    };

    SurfaceLook pictureLook() const;
    void layOutCaption(const PictureCaption& caption);
    void paintCaption(QPainter& painter) const;

    std::span<const kav::Stroke> strokes_;
    SurfaceLook window_;
    QRect drawing_;
    QRect area_;
    std::vector<Text> captionTexts_;
    std::vector<Swatch> swatches_;
};
