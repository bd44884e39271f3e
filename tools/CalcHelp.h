#pragma once

// The help of kavrelon-calc, made from the table of its subcommands and
// their options (CalcCommandLine.h): the usage lines, the whole help, the
// help of one subcommand, the version.

#include "tools/CalcCommandLine.h"

#include <string>

namespace kav::calc {

// The whole help: a usage line for each subcommand, then what each does.
std::string usageText();
// The help of one subcommand; `kind` narrows the inputs listed to one kind
// (nullptr: every kind the subcommand reads).
std::string commandHelp(const Command& command, const DiodeKind* kind);
// The usage lines alone, and where the help is: what no argument prints.
std::string shortUsage();
// "kavrelon-calc 1.1", with `full` the copyright and licence lines after it.
std::string versionText(bool full);

} // namespace kav::calc
