#pragma once

class QIcon;
class QPixmap;
class QWidget;

// What every window of the program looks like, whatever the desktop theme:
// the window font, the program's icon, labels that show their whole text and
// group boxes whose title stays above their first control.

// The program's icon (32 x 32, 16 colours), as a window icon and as a picture.
QIcon programIcon();
QPixmap programIconPixmap();

// Gives `window` the window font and the program's icon.
void applyWindowLook(QWidget* window);

// Widens every label under `root` to at least the width of its text in the
// label's own font; the left edge, the height and any larger width stay.
void fitLabelsToText(QWidget* root);

// Lets the title band of every group box under `root` end above the group's
// first control (the controls keep their places).
void fitGroupBoxTitles(QWidget* root);
