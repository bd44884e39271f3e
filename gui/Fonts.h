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

// Makes the window font the application's font, once at start-up, so that
// controls are made in it: a line edit lays its text out in the application's
// font before it takes its window's, which would load a second font. Windows
// that are not the program's own (menus, message boxes) and every class the
// desktop gives a font of its own keep the font they had.
void installWindowFontAsApplicationFont();
