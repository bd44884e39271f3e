#pragma once

#include "common/Canvas.h"

#include <QColor>
#include <QImage>
#include <QObject>

class QWidget;

// The drawing surface of an analysis window, painted with QPainter.
//
// What is drawn is kept in an image of the client area, so the diagram
// survives repaints (covering, minimising, hiding) until Clear. Each
// operation is clipped to the client area minus the window's visible child
// controls at that moment; the image under a child control is reset to the
// background whenever that control is shown or hidden, so a strip uncovered
// later shows bare background until a later Run draws there.
class QtCanvas : public QObject, public kav::Canvas {
    Q_OBJECT

public:
    // `window` is the analysis window; its font and background colour are
    // used for texts and fills. The canvas installs an event filter on the
    // window and its direct children.
    explicit QtCanvas(QWidget* window);

    void setPenColor(kav::Color color) override;
    void setPenStyle(kav::PenStyle style) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void textOut(int x, int y, const std::string& text) override;
    void rectangle(int x1, int y1, int x2, int y2) override;

    // The kept picture (client-area size); the window paints it in its
    // paintEvent. Tests read pixels from it.
    const QImage& image() const { return image_; }
    kav::Color penColor() const { return penColor_; }
    kav::PenStyle penStyle() const { return penStyle_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QImage image_;
    kav::Color penColor_ = kav::colors::Black;
    kav::PenStyle penStyle_ = kav::PenStyle::Solid;
    int curX_ = 0, curY_ = 0;
};
