#include "app/Navigation.h"

namespace Navigation {

void switchToSchottky() {}
void switchToPn() {}
void exitFromForm1() {}
void exitFromForm2() {}
void showAbout() {}
void showNotes(NotesPage) {}

} // namespace Navigation
