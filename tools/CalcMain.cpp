// kavrelon-calc: the analysis windows' calculations from the command line.

#include "common/NumberText.h"
#include "common/ProgramInfo.h"
#include "tools/CalcBatch.h"
#include "tools/CalcCommandLine.h"
#include "tools/CalcJson.h"
#include "tools/CalcOutput.h"
#include "tools/CalcImages.h"
#include "tools/CalcSweep.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace kav::calc;

constexpr int kCannotWrite = 1;
constexpr int kUsage = 2;
constexpr int kFitFailed = 5;

// Writes `text` to standard output; false if it could not be written.
bool writeOut(const std::string& text)
{
    std::cout << text;
    std::cout.flush();
    if (std::cout)
        return true;
    std::cerr << "kavrelon-calc: cannot write standard output\n";
    return false;
}

// Each message of a Run as one line on standard error.
void reportMessages(const RunResult& result, const std::string& prefix)
{
    for (const std::string& line : diagnosticLines(result))
        std::cerr << "kavrelon-calc: " << prefix << line << '\n';
}

int runBatchCommand()
{
    std::cout.flush(); // nothing is pending, but the descriptor is shared
    switch (runBatch(0, 1)) {
    case BatchEnd::Done:
        return 0;
    case BatchEnd::CannotRead:
        std::cerr << "kavrelon-calc: cannot read standard input\n";
        return kCannotWrite;
    case BatchEnd::CannotWrite:
        std::cerr << "kavrelon-calc: cannot write standard output\n";
        return kCannotWrite;
    }
    return kCannotWrite;
}

int runOnce(const CommandLine& cl)
{
    const RunResult result = run(cl.request);
    const bool written = writeOut(writerFor(cl.format).run(result, cl.output));
    reportMessages(result, "");
    bool pictures = true;
    if (!cl.pictures.empty()) {
        for (const std::string& failure : writePicture(pictureData(result), cl.pictures)) {
            std::cerr << "kavrelon-calc: " << terminalSafe(failure) << '\n';
            pictures = false;
        }
    }
    return written && pictures ? exitCode(result.status) : kCannotWrite;
}

int runSweepCommand(const CommandLine& cl)
{
    const Sweep sweep = runSweep(cl.request, cl.range);
    const std::optional<Fit> fit = cl.fit ? std::optional<Fit>(fitSweep(sweep, cl.fitRange)) : std::nullopt;
    const bool written = writeOut(writerFor(cl.format).sweep(sweep, fit));
    for (const SweepPoint& p : sweep.points)
        reportMessages(p.run, "Va " + decimalText(p.va) + ": ");
    if (fit && !fit->error.empty())
        std::cerr << "kavrelon-calc: fit_failed: " << terminalSafe(fit->error) << '\n';
    if (!written)
        return kCannotWrite;
    if (!cl.plotFile.empty()) {
        std::string error;
        if (!writePlot(plotData(sweep, fit), cl.plotFile, error)) {
            std::cerr << "kavrelon-calc: cannot write " << terminalSafe(cl.plotFile) << ": " << terminalSafe(error)
                      << '\n';
            return kCannotWrite;
        }
    }
    if (fit && !fit->error.empty())
        return kFitFailed;
    return exitCode(sweep.worst());
}

std::string missingModule(const std::string& what)
{
    return what + " the image module " + kImageModuleName + ", which is not installed (a build without Qt has none)";
}

int usageError(const std::string& error)
{
    std::cerr << "kavrelon-calc: " << terminalSafe(error) << "\n(kavrelon-calc --help shows the usage)\n";
    return kUsage;
}

} // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // Number entry and display use '.', whatever the locale says.
    kav::setDecimalSeparator('.');

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine cl = parseCommandLine(args);
    switch (cl.action) {
    case CommandLine::Action::Help:
        return writeOut(usageText()) ? 0 : kCannotWrite;
    case CommandLine::Action::Version:
        return writeOut(std::string("kavrelon-calc ") + kav::ProgramVersion + "\n") ? 0 : kCannotWrite;
    case CommandLine::Action::UsageError:
        return usageError(cl.error);
    case CommandLine::Action::Batch:
        return runBatchCommand();
    case CommandLine::Action::Run:
        if (!cl.pictures.empty() && imageModulePath().empty())
            return usageError(missingModule("--png and --svg need"));
        return runOnce(cl);
    case CommandLine::Action::Sweep:
        if (!cl.plotFile.empty() && imageModulePath().empty())
            return usageError(missingModule("--plot needs"));
        return runSweepCommand(cl);
    }
    return kUsage;
}
