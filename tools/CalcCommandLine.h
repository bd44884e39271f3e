#pragma once

// The command line of kavrelon-calc: subcommands pn, schottky and batch.

#include "tools/CalcJson.h"

#include <span>
#include <string>

namespace kav::calc {

struct CommandLine {
    enum class Action { Run, Batch, Help, Version, UsageError };
    Action action = Action::UsageError;
    Request request;   // Run only
    bool json = false; // Run only: one JSON object instead of the table
    std::string error; // UsageError only
};

// Reads the arguments after the program name. "--name value" and
// "--name=value" are both accepted; the value after "--name" may start with
// "-" ("--va -5") but not with "--" (that is the next option). An option
// given twice is a usage error. "--help" or "-h" anywhere an option may
// stand asks for help; "--version" as the first argument asks for the version.
CommandLine parseCommandLine(std::span<const std::string> args);

std::string usageText();

// The readable form of a Run's JSON object: result texts with labels and
// units, the pixel fields, the status and the message boxes.
std::string tableText(const Json& run);

} // namespace kav::calc
