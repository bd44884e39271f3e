#pragma once

// What each subcommand of kavrelon-calc does once its command line is read
// (CalcCommandLine.h): its output on standard output, its messages on
// standard error, its exit status.

#include "tools/CalcBuiltIn.h"
#include "tools/CalcOutput.h"
#include "tools/CalcProfile.h"
#include "tools/CalcRun.h"
#include "tools/CalcSweep.h"
#include "tools/ExitStatus.h"
#include "tools/ImageModule.h"

#include <optional>
#include <string>
#include <vector>

namespace kav::calc {

struct Command;

// A command line as read: what to do, and what the subcommand runs with.
struct CommandLine {
    enum class Action { Command, Help, Version, UsageError };
    Action action = Action::UsageError;
    const Command* command = nullptr; // Command only
    Request request;                  // a Run's and a sweep's; a sweep's applied voltage is in `range`
    Format format = Format::Table;    // a sweep's default is Csv
    OutputOptions output;
    VoltageRange range; // sweep only
    bool fit = false;   // sweep only
    std::optional<FitRange> fitRange;
    std::string plotFile;              // sweep and cv; empty for none
    std::string cvSource;              // cv only: the file, "-" for standard input
    CvSettings cv;                     // cv only
    std::vector<PictureFile> pictures; // a Run's band diagram's files
    BuiltInOptions builtIn;            // vbi; a Run's and a profile's --vbi-from-doping
    ProfileRequest profile;            // profile only
    ImageOptions image;                // how the pictures and plots are drawn
    std::string error;                 // UsageError only
};

// One Run of a diode kind, in the chosen format, and its pictures.
ExitStatus runCommand(const CommandLine& cl);
// One Run per applied voltage, the fit and the plots.
ExitStatus sweepCommand(const CommandLine& cl);
// Measured C–V data from a file or standard input, analysed.
ExitStatus cvCommand(const CommandLine& cl);
// Requests from standard input, answers on standard output.
ExitStatus batchCommand(const CommandLine& cl);

// Writes `text` to standard output; false (and said on standard error) if
// it could not be written.
bool writeOut(const std::string& text);
// The usage error `error` on standard error, with where to find the usage.
ExitStatus usageError(const std::string& error);

} // namespace kav::calc
