#pragma once

#include <optional>

// The program's own command line, read before Qt starts, so that it needs no
// display: --help and --version print their text on standard output, and a
// start without any display ends with one line on standard error saying what
// to do, instead of the window system's abort. Qt's own options (-platform,
// -display, ...) are left to Qt.
// Returns the exit status when the program should end at once.
std::optional<int> answerBeforeStart(int argc, char** argv);
