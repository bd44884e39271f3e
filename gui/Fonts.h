#pragma once

class QFont;
class QWidget;

// The font of every window: "ＭＳ Ｐゴシック", 12-pixel characters, regular.
// Where that family is missing, a proportional Japanese Gothic stands in.
QFont windowFont();

// Lets the family name resolve to the stand-in; called once at start-up
// (windowFont() makes sure of it too).
void installFontSubstitution();

// Gives `window` (and so its child controls) the window font.
void applyWindowFont(QWidget* window);
