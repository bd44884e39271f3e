// kavrelon-calc: the analysis windows' calculations from the command line.

#include "common/NumberText.h"
#include "tools/CalcCommandLine.h"
#include "tools/CalcHelp.h"
#include "tools/CalcCommands.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace kav::calc;
    std::ios::sync_with_stdio(false);
    // Number entry and display use '.', whatever the locale says.
    kav::setDecimalSeparator('.');

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine cl = parseCommandLine(args);
    const auto print
        = [](const std::string& text) { return writeOut(text) ? ExitStatus::Computed : ExitStatus::CannotWrite; };
    ExitStatus status = ExitStatus::Usage;
    switch (cl.action) {
    case CommandLine::Action::Command:
        status = cl.command->run(cl);
        break;
    case CommandLine::Action::Help:
        status = print(cl.command ? commandHelp(*cl.command, cl.request.kind) : usageText());
        break;
    case CommandLine::Action::Version:
        status = print(versionText(cl.fullVersion));
        break;
    case CommandLine::Action::Usage:
        // Nothing asked for: the usage, as a usage error.
        std::cerr << shortUsage();
        status = ExitStatus::Usage;
        break;
    case CommandLine::Action::UsageError:
        status = usageError(cl.error, cl.subcommand);
        break;
    }
    return code(status);
}
