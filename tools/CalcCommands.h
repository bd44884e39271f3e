#pragma once

// What each subcommand of kavrelon-calc does once its command line is read:
// its output on standard output, its messages on standard error, its exit
// status.

#include "tools/CalcCommandLine.h"
#include "tools/ExitStatus.h"

#include <string>

namespace kav::calc {

// One Run of a diode kind, in the chosen format, and its pictures.
ExitStatus runCommand(const CommandLine& cl);
// One Run per applied voltage, the fit and the plots.
ExitStatus sweepCommand(const CommandLine& cl);
// Requests from standard input, answers on standard output.
ExitStatus batchCommand(const CommandLine& cl);

// Writes `text` to standard output; false (and said on standard error) if
// it could not be written.
bool writeOut(const std::string& text);
// The usage error `error` on standard error, with where to find the usage.
ExitStatus usageError(const std::string& error);

} // namespace kav::calc
