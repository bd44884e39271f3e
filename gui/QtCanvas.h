#pragma once

#include "common/Canvas.h"
#include "common/Stroke.h"
#include "gui/SurfacePainter.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRegion>

#include <cstddef>
#include <span>
#include <vector>

class QPainter;
class QWidget;

// The drawing surface of an analysis window, painted with QPainter
// (SurfacePainter paints each operation).
//
// `window` is the widget of the window's client area (the central widget of
// a QMainWindow): its top-left corner is the canvas origin, its font and
// background colour are used for texts and fills, and its direct children are
// the controls the drawing must stay out of.
//
// The image is kept at the window's device pixel ratio: coordinates are
// logical pixels, and on a scaled screen each logical pixel of a line is a
// block of device pixels while texts are drawn at the full resolution. At
// ratio 1 a logical pixel is a pixel of the image.
//
// What is drawn is kept in an image of the client area and painted from it
// on every repaint, so the diagram survives covering, minimising and hiding
// until Clear. The image is made by the first operation that paints (or when
// first asked for): a window never drawn on keeps no picture and shows its
// bare background. Each operation is clipped to the client area minus the
// child controls visible at that moment; the image under a child control is
// reset to the background whenever that control is shown or hidden, so a
// strip uncovered later shows bare background until a later Run draws there.
class QtCanvas : public QObject, public kav::Canvas {
    Q_OBJECT

public:
    explicit QtCanvas(QWidget* window);

    void setPenColor(kav::Color color) override;
    void setPenStyle(kav::PenStyle style) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void textOut(int x, int y, std::string_view text) override;
    void rectangle(int x1, int y1, int x2, int y2) override;

    // The kept picture (client-area size times the device pixel ratio),
    // blank if nothing has been drawn yet. Tests read pixels from it.
    const QImage& image() const;
    kav::Color penColor() const { return penColor_; }
    kav::PenStyle penStyle() const { return penStyle_; }
    QColor backgroundColor() const;
    // The surface as the drawing operations see it: size, background, font.
    SurfaceLook look() const;
    // The client area minus the child controls visible now: what an
    // operation painted now can reach.
    QRegion drawableRegion() const;

    // Every operation since the canvas was made or forgetDrawing() was last
    // called, in order, for a picture of the whole drawing (BandPicture).
    // Past kKeptStrokes the older half is dropped, from a change of pen
    // colour on (each Run sets its colours before it draws): the last
    // thousand Runs or so stay.
    static constexpr std::size_t kKeptStrokes = std::size_t(1) << 16;
    std::span<const kav::Stroke> drawing() const { return drawing_; }
    // The drawing so far is gone (Clear has painted over it): the record
    // starts again from the pen as it is now.
    void forgetDrawing();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage blankImage(const QSize& logical) const;
    void ensureImage() const;
    QRect logicalRect() const;
    QRect devicePixels(const QRect& logical) const;
    void matchWindowRatio();
    SurfacePainter beginPainting(QPainter& painter);
    void watchChild(QObject* child);
    void resetUnder(const QRect& area);
    void resizeImage(const QSize& size);
    kav::Stroke& record(kav::Stroke::Kind kind);

    QWidget* window_;
    mutable qreal ratio_ = 1;
    mutable QImage image_; // null until something is drawn
    kav::Color penColor_ = kav::colors::Black;
    kav::PenStyle penStyle_ = kav::PenStyle::Solid;
    int curX_ = 0, curY_ = 0;
    std::vector<kav::Stroke> drawing_;
};
