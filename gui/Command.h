#pragma once

#include <functional>
#include <string>

// Runs one command (a click handler of a button, radio button or menu item).
// An exception ends the command where it was raised: what it already did
// stays, the floating-point unit is put back to the program's environment and
// the message goes to the default error dialog. Nothing escapes into Qt.
void runCommand(const std::function<void()>& command);

// The default error dialog for an error message: a full stop is added by the
// usual rule, the caption is the application title, stop icon, OK.
void showErrorDialog(const std::string& message);
