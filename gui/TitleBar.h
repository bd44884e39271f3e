#pragma once

#include <QMargins>

class QWidget;

// The buttons a window's title bar offers.
enum class TitleBarButtons {
    None,      // a title and a sizing frame, no buttons and no window menu
    CloseOnly, // a title, a fixed frame and only the close box
};

// Sets the window flags for `buttons` and, on X11, states the buttons to the
// window manager in both halves of the Motif hints (functions and
// decorations) every time the window is shown: Qt writes the functions only
// for a title bar without buttons, and window managers that read the
// decorations would then show every button.
void setTitleBarButtons(QWidget* window, TitleBarButtons buttons);

// The frame the window manager puts around `window`. On X11 it is asked of
// the window manager before the window is mapped (_NET_REQUEST_FRAME_EXTENTS)
// when the platform does not know it yet; without a window manager, or where
// none answers, the margins are those the platform reports (often none).
QMargins windowFrameMargins(QWidget* window);
