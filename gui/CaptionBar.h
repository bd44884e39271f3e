#pragma once

#include <QPoint>
#include <QWidget>

class QToolButton;

// The title bar the program draws itself at the top of a window whose
// title-bar buttons it fixes: the window's title on the desktop's title
// colours (active or not), and a close box only where the window has one.
// Window managers differ in which of the buttons a window asks for they
// honour (some always show minimise and close), so the window manager draws
// only a border around such a window.
//
// The bar follows the window's width and title; dragging it moves the
// window (on X11 the bar itself follows the mouse; elsewhere the window
// manager moves it). A click on it does nothing.
class CaptionBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 18;

    CaptionBar(QWidget* window, bool closeBox);

    // The close box, or nullptr.
    QToolButton* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindow();

    QWidget* window_;
    QToolButton* close_ = nullptr;
    bool pressed_ = false;
    bool dragging_ = false; // moved by the bar itself
    QPoint press_;          // the press, on the screen
    QPoint grab_;           // the press, relative to the window's frame
};
