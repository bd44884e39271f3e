/*
 * Decides, before any Qt object exists, whether the program ends at once. answerBeforeStart looks
 * for help and version among the arguments, then asks hasDisplay whether Qt has somewhere to open
 * its windows; an empty result means the start goes on. The arguments are only read, so Qt later
 * receives them all.
 */
#include "app/ProgramOptions.h"

#include "common/ProgramInfo.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

constexpr std::string_view HelpText = R"(Usage: kavrelon [--help | --version] [Qt options]

Opens the pn-junction analysis window of Kavrelon: depletion-layer widths,
junction capacitance and energy-band diagrams of abrupt pn-junction and
Schottky diodes, computed in x87 extended precision. The windows are in
Japanese. kavrelon-calc runs the same calculations from the command line.

Options:
  -h, --help     show this help and exit
      --version  show the version and exit

Qt's own options, such as -platform NAME or -display DISPLAY, are passed on
to Qt. The program needs a display: start it from a desktop session, or
without one under xvfb-run.
)";

// A variable that exists but is empty counts as not set.
bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt accepts its options with one dash or two.
bool isQtOption(std::string_view arg, std::string_view name)
{
    // Removes one dash, so "--display" matches the name "-display"; names are therefore passed
    // with a single dash.
    if (arg.starts_with("--"))
        arg.remove_prefix(1);
    return arg == name;
}

// Whether Qt has a window system to connect to, or has been told which
// platform to use (offscreen, vnc, ...).
bool hasDisplay(int argc, char** argv)
{
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM"))
        return true;
    // Only the option's presence counts; the value after it is left for Qt to judge.
    for (int i = 1; i < argc; ++i) {
        if (isQtOption(argv[i], "-platform") || isQtOption(argv[i], "-display"))
            return true;
    }
    return false;
}

} // namespace

std::optional<int> answerBeforeStart(int argc, char** argv)
{
    // The first match decides: "--version --help" prints the version. This loop comes before the
    // display check so that both texts can be had without a display.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << HelpText;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "kavrelon " << kav::ProgramVersion << '\n';
            return 0;
        }
    }
    if (!hasDisplay(argc, argv)) {
        std::cerr << "kavrelon: no display (DISPLAY and WAYLAND_DISPLAY are not set): "
                     "start it from a desktop session, or without one as 'xvfb-run kavrelon'\n";
        return 1;
    }
    return std::nullopt;
}
