#pragma once

// The command line of kavrelon-calc: its subcommands as the rows of one
// table (a Run of each diode kind, sweep, batch), from which the parser, the
// usage text and the program's main all read.

#include "tools/CalcCommands.h"
#include "tools/ExitStatus.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav::calc {

// What a parse has seen besides the values it stores.
struct OptionsSeen {
    bool json = false;
    bool format = false;
    bool noDrawing = false;
    bool scale = false; // --scale or --dpi
    bool plotSize = false;
};

// An option of a subcommand other than a kind's inputs and its --type.
struct Option {
    const char* name; // after "--"
    bool takesValue;
    // The option in the subcommand's list in the help, with its value
    // ("--fit-range A:B"), and what it does; nullptr: the subcommand's text
    // tells of it instead.
    const char* shown;
    const char* help;
    // Stores what the option says into the command line: an error text, or
    // empty.
    std::string (*apply)(CommandLine& cl, OptionsSeen& seen, const std::string& value);
};

// A subcommand.
struct Command {
    // As typed: "sweep", "batch"; nullptr for the Run of a diode kind, which
    // each kind's name stands for.
    const char* name;
    // The usage line after the name (and a kind's --type).
    const char* synopsis;
    // What it does, in a few words, for the first paragraph of the help.
    const char* summary;
    std::span<const Option* const> options;
    // Reads the arguments, the subcommand's own name first.
    CommandLine (*parse)(const Command& command, std::span<const std::string> args);
    // Its section of the help.
    std::string (*help)();
    // What it does: its output, its messages, its exit status.
    ExitStatus (*run)(const CommandLine& cl);
};

// Every subcommand, in the order of the help.
std::span<const Command> commands();
// The subcommand a first argument names ("sweep", "pn", ...); nullptr if none.
const Command* findCommand(std::string_view name);

// Reads the arguments after the program name. "--name value" and
// "--name=value" are both accepted; the value after "--name" may start with
// "-" ("--va -5") but not with "--" (that is the next option). An option
// given twice is a usage error, and so is an input that the chosen type does
// not read. "--help" or "-h" anywhere an option may stand asks for help;
// "--version" as the first argument asks for the version.
CommandLine parseCommandLine(std::span<const std::string> args);

// The help: a usage line for each subcommand, then what each does.
std::string usageText();

// The lines of the help that list `options` (those with a help text).
std::string optionHelp(std::span<const Option* const> options);

} // namespace kav::calc
