#pragma once

// Commands shared by both analysis windows: the diode-type switch, Exit,
// About and the three pages of the notes window.
namespace Navigation {

void switchToSchottky();
void switchToPn();
void exitFromForm1();
void exitFromForm2();
void showAbout();

enum class NotesPage { Usage, History, Terms };
void showNotes(NotesPage page);

} // namespace Navigation
