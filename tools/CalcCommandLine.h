#pragma once

// The command line of kavrelon-calc: subcommands pn, schottky (one per diode
// kind), sweep and batch.

#include "tools/CalcOutput.h"
#include "tools/CalcRun.h"
#include "tools/CalcSweep.h"
#include "tools/ImageModule.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kav::calc {

struct CommandLine {
    enum class Action { Run, Sweep, Batch, Help, Version, UsageError };
    Action action = Action::UsageError;
    Request request;               // Run and Sweep; a sweep's applied voltage is in `range`
    Format format = Format::Table; // a sweep's default is Csv
    OutputOptions output;
    VoltageRange range; // Sweep only
    bool fit = false;   // Sweep only
    std::optional<FitRange> fitRange;
    std::string plotFile;              // Sweep only; empty for none
    std::vector<PictureFile> pictures; // Run only: the band diagram's files
    std::string error;                 // UsageError only
};

// Reads the arguments after the program name. "--name value" and
// "--name=value" are both accepted; the value after "--name" may start with
// "-" ("--va -5") but not with "--" (that is the next option). An option
// given twice is a usage error, and so is an input that the chosen type does
// not read. "--help" or "-h" anywhere an option may stand asks for help;
// "--version" as the first argument asks for the version.
CommandLine parseCommandLine(std::span<const std::string> args);

std::string usageText();

} // namespace kav::calc
