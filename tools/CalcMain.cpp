// kavrelon-calc: the analysis windows' calculations from the command line.

#include "common/NumberText.h"
#include "common/ProgramInfo.h"
#include "tools/CalcCommandLine.h"
#include "tools/CalcCommands.h"

#include <iostream>
#include <string>
#include <vector>

// Reads the arguments, then runs one action and returns its ExitStatus as the process exit code.
// Help and version output count as computed only if the text could be written.
int main(int argc, char** argv)
{
    using namespace kav::calc;
    // Has to come before any use of the standard streams, since a later call has no guaranteed
    // effect.
    std::ios::sync_with_stdio(false);
    // Number entry and display use '.', whatever the locale says.
    kav::setDecimalSeparator('.');

    // Skips the program name. With argc 0 the range is empty, where argv + 1 would start past its
    // end.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine cl = parseCommandLine(args);
    ExitStatus status = ExitStatus::Usage;
    switch (cl.action) {
    case CommandLine::Action::Command:
        // cl.command is used unchecked, so Action::Command requires it to be set.
        status = cl.command->run(cl);
        break;
    case CommandLine::Action::Help:
        status = writeOut(usageText()) ? ExitStatus::Computed : ExitStatus::CannotWrite;
        break;
    case CommandLine::Action::Version:
        status = writeOut(std::string("kavrelon-calc ") + kav::ProgramVersion + "\n") ? ExitStatus::Computed
                                                                                      : ExitStatus::CannotWrite;
        break;
    case CommandLine::Action::UsageError:
        status = usageError(cl.error);
        break;
    }
    return code(status);
}
