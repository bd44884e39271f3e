#pragma once

// The command line of kavrelon-calc: its subcommands as the rows of one
// table (a Run of each diode kind, sweep, batch), each with its options as
// rows, from which the parser, the help (CalcHelp.h) and the program's main
// all read.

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
    bool pixels = false;
    bool bom = false;
    bool scale = false; // --scale or --dpi
    bool plotSize = false;
    std::string va; // a sweep's --va, read once every option is known
};

// The diode kinds an option (or a subcommand) is for, where it is not for
// every kind: a kind's usage, help and options leave it out for the others,
// and giving it for one of them is a usage error that says why.
struct OptionScope {
    bool (*applies)(const DiodeKind& kind);
    // What it is for, as the error says it: "for a kind that draws a band
    // diagram".
    const char* what;
    // What a kind outside the scope takes instead, for the error to say
    // after "; "; nullptr: nothing.
    std::string (*instead)(const DiodeKind& kind) = nullptr;
};

// The kinds of a scope, "pn or schottky" ("pn and schottky" with `word`
// "and").
std::string scopeKinds(const OptionScope& scope, std::string_view word = "or");
// `what` ("option '--png'", "vbi") is for the scope's kinds, not for `kind`:
// "option '--png' is for a kind that draws a band diagram (pn or schottky),
// not for graded".
std::string outOfScope(const std::string& what, const OptionScope& scope, const DiodeKind& kind);

// An option of a subcommand other than a kind's inputs and its --type.
struct Option {
    const char* name; // after "--"
    bool takesValue;
    // The option as the usage line and the list of options show it, with
    // its value ("--fit-range A:B"), and what it does (wrapped to the
    // width of the help; "\n" breaks nothing).
    const char* shown;
    const char* help;
    // Stores what the option says into the command line: an error text, or
    // empty.
    std::string (*apply)(CommandLine& cl, OptionsSeen& seen, const std::string& value);
    // The kinds it is for; nullptr: every kind.
    const OptionScope* scope = nullptr;

    // Whether it is for `kind` (nullptr: no kind named, every option is).
    bool appliesTo(const DiodeKind* kind) const { return kind == nullptr || scope == nullptr || scope->applies(*kind); }
};

// A subcommand.
struct Command {
    // As typed: "sweep", "batch"; nullptr for the Run of a diode kind, which
    // each kind's name stands for.
    const char* name;
    // The usage line after the name (and a kind's --type), before the
    // options: "KIND --va FROM:TO:STEP [inputs]".
    const char* synopsis;
    // What it does, in a few words, for the first paragraph of the help.
    const char* summary;
    std::span<const Option* const> options;
    // Reads the arguments, the subcommand's own name first.
    CommandLine (*parse)(const Command& command, std::span<const std::string> args);
    // Its section of the help, after its options.
    std::string (*help)();
    // What it does: its output, its messages, its exit status.
    ExitStatus (*run)(const CommandLine& cl);
    // The exit statuses it can end with, and how it chooses among them
    // (nullptr: as the list says).
    std::span<const ExitStatus> exits = {};
    const char* exitNote = nullptr;
    // It reads a kind's inputs: its help lists them.
    bool readsInputs = false;
    // The kinds it takes, where it takes a kind; nullptr: every kind.
    const OptionScope* kinds = nullptr;
};

// Every subcommand, in the order of the help.
std::span<const Command> commands();
// The subcommand a first argument names ("sweep", "pn", ...); nullptr if none.
const Command* findCommand(std::string_view name);

// Reads the arguments after the program name. "--name value" and
// "--name=value" are both accepted; the value after "--name" may start with
// "-" ("--va -5", "--png -") but not with "--" (that is the next option).
// "--" ends the options. An option given twice is a usage error, and so is
// an input that the chosen type does not read; a mistyped subcommand,
// option or value is told the nearest known one. "--help" or "-h" anywhere
// an option may stand asks for that subcommand's help; before a subcommand
// for the whole help. "-V" and "--version" as the first argument ask for
// the version; no argument at all for the short usage.
CommandLine parseCommandLine(std::span<const std::string> args);

} // namespace kav::calc
