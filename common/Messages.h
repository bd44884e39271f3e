#pragma once

#include <string>
#include <string_view>

namespace kav {

// The text the default error dialog shows for an error message: a full stop
// is appended when the last character sorts after "." (every letter, digit
// and Japanese character); a message ending in "." or in space, !, ", #, $,
// %, &, ', (, ), *, +, "," or - gains none.
std::string errorDialogText(std::string_view message);

// The application title derived from the program file's path: no directory,
// nothing from the first "." on, the first character as it is and the rest
// in lower case ("ANALYSE.EXE" gives "Analyse", "/usr/bin/kavrelon" gives
// "kavrelon").
std::string applicationTitle(std::string_view programPath);

// The program file's name without its directory, extension kept: the
// caption of the math library's error box.
std::string programFileName(std::string_view programPath);

} // namespace kav
