#pragma once

#include <QMargins>
#include <QPoint>

class QWidget;

// The buttons a window's title bar offers.
enum class TitleBarButtons {
    None,      // a title and a sizing frame, no buttons and no window menu
    CloseOnly, // a title, a fixed frame and only the close box
};

// Gives `window` the program's own title bar (CaptionBar) with `buttons`,
// and its contents a top margin of the bar's height. The window manager is
// asked for a border alone: some window managers show minimise and close on
// every title bar they draw, whatever the window asks for. On X11 the Motif
// hints state the functions the window offers (move; close only with the
// close box) every time the window is shown, before it is mapped.
void setTitleBarButtons(QWidget* window, TitleBarButtons buttons);

// The height of that title bar.
int titleBarHeight();

// The frame the window manager puts around `window`. On X11 it is asked of
// the window manager before the window is mapped (_NET_REQUEST_FRAME_EXTENTS)
// when the platform does not know it yet; without a window manager, or where
// none answers, the margins are those the platform reports (often none).
QMargins windowFrameMargins(QWidget* window);

// Moves `window` so that its frame, `margins` wide (windowFrameMargins),
// has its top-left corner at `topLeft`, whether or not the platform knows
// the frame yet.
void placeFrame(QWidget* window, QPoint topLeft, QMargins margins);
