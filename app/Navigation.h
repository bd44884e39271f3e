#pragma once

#include "gui/AnalysisWindow.h"

// Commands shared by both analysis windows: the diode-type switch, Exit,
// About and the three pages of the notes window.
namespace Navigation {

void switchToSchottky();
void switchToPn();
void exitFromForm1();
void exitFromForm2();
void showAbout();

void showNotes(NotesPage page);

} // namespace Navigation
