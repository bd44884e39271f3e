#include "tools/CalcCommands.h"

#include "tools/BatchPipe.h"
#include "tools/CalcImages.h"

#include <iostream>
#include <optional>

namespace kav::calc {

namespace {

// Each message of a Run as one line on standard error.
void reportMessages(const Result& result, const std::string& prefix)
{
    for (const std::string& line : diagnosticLines(result))
        std::cerr << "kavrelon-calc: " << prefix << line << '\n';
}

std::string missingModule(const std::string& what)
{
    return what + " the image module " + kImageModuleName + ", which is not installed (a build without Qt has none)";
}

} // namespace

bool writeOut(const std::string& text)
{
    std::cout << text;
    std::cout.flush();
    if (std::cout)
        return true;
    std::cerr << "kavrelon-calc: cannot write standard output\n";
    return false;
}

ExitStatus usageError(const std::string& error)
{
    std::cerr << "kavrelon-calc: " << terminalSafe(error) << "\n(kavrelon-calc --help shows the usage)\n";
    return ExitStatus::Usage;
}

ExitStatus runCommand(const CommandLine& cl)
{
    if (!cl.pictures.empty() && imageModulePath().empty())
        return usageError(missingModule("--png and --svg need"));
    // --vbi-from-doping: the diffusion potential's text from the doping,
    // and what it came from, shown after the results.
    Request request = cl.request;
    std::vector<Annex> annexes;
    if (cl.builtIn.fromDoping) {
        try {
            annexes.push_back(applyBuiltIn(request, cl.builtIn));
        } catch (const BuiltInError& e) {
            std::cerr << "kavrelon-calc: " << e.key() << ": " << terminalSafe(e.what()) << '\n';
            return ExitStatus::Error;
        }
    }
    Result result = run(request);
    result.annexes = annexes;
    const bool written = writeOut(writerFor(cl.format).run(request, result, cl.output));
    reportWarnings(annexes);
    reportMessages(result, "");
    bool pictures = true;
    if (!cl.pictures.empty()) {
        for (const std::string& failure : writePicture(pictureData(request, result, cl.image), cl.pictures)) {
            std::cerr << "kavrelon-calc: " << terminalSafe(failure) << '\n';
            pictures = false;
        }
    }
    return written && pictures ? exitStatus(result.status) : ExitStatus::CannotWrite;
}

ExitStatus sweepCommand(const CommandLine& cl)
{
    if (!cl.plotFile.empty() && imageModulePath().empty())
        return usageError(missingModule("--plot needs"));
    const Sweep sweep = runSweep(cl.request, cl.range);
    const std::optional<Fit> fit = cl.fit ? std::optional<Fit>(fitSweep(sweep, cl.fitRange)) : std::nullopt;
    const bool written = writeOut(writerFor(cl.format).sweep(sweep, fit));
    for (const SweepPoint& p : sweep.points)
        reportMessages(p.result, "Va " + decimalText(p.va) + ": ");
    if (fit && !fit->error.empty())
        std::cerr << "kavrelon-calc: fit_failed: " << terminalSafe(fit->error) << '\n';
    if (!written)
        return ExitStatus::CannotWrite;
    if (!cl.plotFile.empty()) {
        std::string error;
        if (!writePlot(plotData(sweep, fit, cl.image), cl.plotFile, error)) {
            std::cerr << "kavrelon-calc: cannot write " << terminalSafe(cl.plotFile) << ": " << terminalSafe(error)
                      << '\n';
            return ExitStatus::CannotWrite;
        }
    }
    if (fit && !fit->error.empty())
        return ExitStatus::FitFailed;
    return exitStatus(sweep.worst());
}

ExitStatus batchCommand(const CommandLine&)
{
    std::cout.flush(); // nothing is pending, but the descriptor is shared
    switch (runBatch(0, 1)) {
    case BatchEnd::Done:
        return ExitStatus::Computed;
    case BatchEnd::CannotRead:
        std::cerr << "kavrelon-calc: cannot read standard input\n";
        return ExitStatus::CannotWrite;
    case BatchEnd::CannotWrite:
        std::cerr << "kavrelon-calc: cannot write standard output\n";
        return ExitStatus::CannotWrite;
    }
    return ExitStatus::CannotWrite;
}

} // namespace kav::calc
