// kavrelon-calc: the analysis windows' calculations from the command line.

#include "common/NumberText.h"
#include "common/ProgramInfo.h"
#include "tools/CalcCommandLine.h"
#include "tools/CalcJson.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

int runBatch()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        // Flushed line by line, so a script can talk to the tool through a pipe.
        std::cout << kav::calc::batchLine(line) << std::endl;
    }
    if (std::cin.bad()) {
        std::cerr << "kavrelon-calc: cannot read standard input\n";
        return 1;
    }
    if (!std::cout) {
        std::cerr << "kavrelon-calc: cannot write standard output\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using kav::calc::CommandLine;

    std::ios::sync_with_stdio(false);
    // Number entry and display use '.', whatever the locale says.
    kav::setDecimalSeparator('.');

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine cl = kav::calc::parseCommandLine(args);
    switch (cl.action) {
    case CommandLine::Action::Help:
        std::cout << kav::calc::usageText();
        return 0;
    case CommandLine::Action::Version:
        std::cout << "kavrelon-calc " << kav::ProgramVersion << '\n';
        return 0;
    case CommandLine::Action::UsageError:
        std::cerr << "kavrelon-calc: " << cl.error << "\n(kavrelon-calc --help shows the usage)\n";
        return 2;
    case CommandLine::Action::Batch:
        return runBatch();
    case CommandLine::Action::Run:
        break;
    }

    const kav::calc::Outcome outcome = kav::calc::run(cl.request);
    if (cl.json)
        std::cout << kav::calc::dumpLine(outcome.json) << '\n';
    else
        std::cout << kav::calc::tableText(outcome.json);
    std::cout.flush();
    return kav::calc::exitCode(outcome.status);
}
