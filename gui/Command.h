#pragma once

#include <cstddef>
#include <functional>
#include <string>

class QString;

// Runs one command (a click handler of a button, radio button or menu item).
// An exception ends the command where it was raised: what it already did
// stays, the floating-point unit is put back to the program's environment and
// the message goes to the default error dialog. Nothing escapes into Qt.
void runCommand(const std::function<void()>& command);

// The default error dialog for an error message: a full stop is added by the
// usual rule, the caption is the application title, stop icon, OK. A message
// that quotes what the user gave says where (kav::Exception::quotedAt).
void showErrorDialog(const std::string& message, std::size_t quotedAt = std::string::npos,
                     std::size_t quotedLength = 0);

// The text the default error dialog shows for `message`: the full stop added
// (kav::errorDialogText), and the part that quotes what the user gave kept
// apart from the sentence around it where it could reorder that sentence -
// where it holds right-to-left letters or controls of the writing direction:
// it is then isolated (U+2068 ... U+2069) and each of those controls shown
// as an escape ("\u{202E}"), so that it can neither end the isolation nor
// reverse the program's words.
QString errorBoxText(const std::string& message, std::size_t quotedAt = std::string::npos,
                     std::size_t quotedLength = 0);
