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
// font before it takes its window's, which would load a second font. Every
// class the desktop gives a font of its own keeps it. Menus (the menu bar's,
// the context menus) and message boxes get the window font as they are made,
// whatever font a desktop theme gives the application later.
void installWindowFontAsApplicationFont();
