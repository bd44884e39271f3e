#pragma once

// What each subcommand of kavrelon-calc does once its command line is read
// (CalcCommandLine.h): its output on standard output, its messages on
// standard error, its exit status.

#include "tools/BatchPipe.h"
#include "tools/CalcBuiltIn.h"
#include "tools/CalcOutput.h"
#include "tools/CalcProfile.h"
#include "tools/CalcRun.h"
#include "tools/CalcSweep.h"
#include "tools/ExitStatus.h"
#include "tools/ImageModule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav::calc {

struct Command;

// A command line as read: what to do, and what the subcommand runs with.
struct CommandLine {
    // Usage: the short usage, as when no argument is given; Version: the
    // version line alone (-V), or with `fullVersion` the copyright and the
    // licence too (--version).
    enum class Action { Command, Help, Version, Usage, UsageError };
    Action action = Action::UsageError;
    // Command: the subcommand to run; Help: whose help (nullptr: the whole
    // help), with `request.kind` the kind asked about where one was named.
    const Command* command = nullptr;
    Request request;               // a Run's and a sweep's; a sweep's applied voltage is in `range`
    Format format = Format::Table; // a sweep's default is Csv
    OutputOptions output;
    VoltageRange range; // sweep only
    bool fit = false;   // sweep only
    std::optional<FitRange> fitRange;
    std::string fitFile; // sweep only: --fit-out; empty for none
    bool strict = false; // sweep only: a refused voltage makes the exit status 3
    std::uint64_t maxPoints = kDefaultMaxSweepPoints;
    std::string plotFile;              // sweep and cv; empty for none, "-" for standard output
    std::string cvSource;              // cv only: the file, "-" for standard input
    CvSettings cv;                     // cv only
    std::vector<PictureFile> pictures; // a Run's band diagram's files; "-" for standard output
    ImageOptions image;                // how the pictures and plots are drawn
    BatchOptions batch;                // batch only
    std::string batchInput = "-";      // batch only: the file of requests, "-" for standard input
    BuiltInOptions builtIn;            // vbi; a Run's and a profile's --vbi-from-doping
    ProfileRequest profile;            // profile only; its plot goes to `plotFile`
    bool fullVersion = false;
    std::string error;      // UsageError only
    std::string subcommand; // UsageError: as typed, where one was named
};

// One Run of a diode kind, in the chosen format, and its pictures.
ExitStatus runCommand(const CommandLine& cl);
// One Run per applied voltage, the fit and the plots.
ExitStatus sweepCommand(const CommandLine& cl);
// Measured C–V data from a file or standard input, analysed.
ExitStatus cvCommand(const CommandLine& cl);
// Requests from a file or standard input, answers on standard output.
ExitStatus batchCommand(const CommandLine& cl);

// Writes `text` to standard output; false (and said on standard error) if
// it could not be written.
bool writeOut(std::string_view text);
// The usage error `error` on standard error, with where to find the usage
// (of `subcommand` where one is named).
ExitStatus usageError(const std::string& error, const std::string& subcommand = "");
// "--plot needs the image module ..., which is not installed ...".
std::string missingModule(const std::string& what);
// A PNG is no text: never onto a terminal. The usage error for `option`.
std::string pictureOntoTerminal(const std::string& option);
bool outputIsTerminal();

} // namespace kav::calc
