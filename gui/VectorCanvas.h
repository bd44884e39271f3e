#pragma once

#include "common/Canvas.h"
#include "gui/SurfacePainter.h"

#include <QRegion>

class QFont;
class QPainter;

// `font` named by the face it resolves to here: a document names one
// family, and a viewer lacking the window's own family would pick a
// stand-in of its own instead of the face the window shows.
QFont resolvedFont(const QFont& font);

// A drawing surface painted straight onto a vector document (an SVG made
// with QSvgGenerator), with the look of an analysis window's surface: the
// operations of a Run replayed here give the window's diagram as paths and
// texts. The painter must be begun on the device.
//
// Texts name the face the window's font resolves to on this machine. The
// surface starts as a rectangle of the background colour. What the
// window clips is covered instead: a vector device such as QSvgGenerator
// ignores clipping, so every operation is painted whole and finish()
// paints the background over the parts of the surface outside `drawable`
// (the window's controls). Under a control the window's surface is always
// the background, so the picture is the same.
class VectorCanvas : public kav::Canvas {
public:
    VectorCanvas(QPainter& painter, const SurfaceLook& look, const QRegion& drawable);

    void setPenColor(kav::Color color) override;
    void setPenStyle(kav::PenStyle style) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void textOut(int x, int y, std::string_view text) override;
    void rectangle(int x1, int y1, int x2, int y2) override;

    // Covers what lies outside the drawable region; call once, after the
    // last operation.
    void finish();

private:
    QPainter& painter_;
    SurfaceLook look_;
    QRegion drawable_;
    SurfacePainter surface_;
    kav::Color penColor_ = kav::colors::Black;
    kav::PenStyle penStyle_ = kav::PenStyle::Solid;
    QPoint current_;
};
