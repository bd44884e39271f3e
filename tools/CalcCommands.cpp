#include "tools/CalcCommands.h"

#include "tools/BatchPipe.h"
#include "tools/CalcImages.h"
#include "tools/Progress.h"
#include "common/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>

namespace kav::calc {

namespace {

// A sweep's output is written out in pieces of about this size, and at once
// after each row where it goes to a terminal.
constexpr std::size_t kOutputPiece = 64 * 1024;

// Each message of a Run as one line on standard error.
void reportMessages(const Result& result)
{
    for (const std::string& line : diagnosticLines(result))
        std::cerr << "kavrelon-calc: " << line << '\n';
}

} // namespace

std::string missingModule(const std::string& what)
{
    // `what` has to end in its verb, as the module's name follows directly: "--plot needs" becomes
    // "--plot needs the image module ...".
    return what + " the image module " + kImageModuleName + ", which is not installed (a build without Qt has none)";
}

std::string pictureOntoTerminal(const std::string& option)
{
    return option + " - would write a PNG picture onto the terminal: send standard output to a file or a pipe";
}

bool outputIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

bool writeOut(std::string_view text)
{
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
    if (std::cout)
        return true;
    std::cerr << "kavrelon-calc: cannot write standard output\n";
    return false;
}

ExitStatus usageError(const std::string& error, const std::string& subcommand)
{
    std::cerr << "kavrelon-calc: " << terminalSafe(error) << "\n(kavrelon-calc "
              << (subcommand.empty() ? "" : subcommand + " ") << "--help shows the usage)\n";
    return ExitStatus::Usage;
}

ExitStatus runCommand(const CommandLine& cl)
{
    if (!cl.pictures.empty() && imageModulePath().empty())
        return usageError(missingModule("--png and --svg need"), cl.request.kind->name);
    bool pictureOut = false;
    for (const PictureFile& p : cl.pictures) {
        if (p.path != "-")
            continue;
        if (p.format == PictureFormat::Png && outputIsTerminal())
            return usageError(pictureOntoTerminal("--png"), cl.request.kind->name);
        pictureOut = true;
    }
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
    // A picture on standard output takes the place of the results.
    const bool written = pictureOut || writeOut(writerFor(cl.format).run(request, result, cl.output));
    reportWarnings(annexes);
    reportMessages(result);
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
    const bool plotting = !cl.plotFile.empty();
    const bool plotOut = cl.plotFile == "-";
    if (plotting && imageModulePath().empty())
        return usageError(missingModule("--plot needs"), "sweep");
    if (plotOut && outputIsTerminal())
        return usageError(pictureOntoTerminal("--plot"), "sweep");

    const DiodeKind& kind = *cl.request.kind;
    const Writer& writer = writerFor(cl.format);
    // A plot on standard output takes the place of the rows.
    const std::unique_ptr<SweepWriter> rows = plotOut ? nullptr : writer.sweep(cl.output);
    std::optional<FitSums> sums;
    if (cl.fit)
        sums.emplace(cl.fitRange);
    PlotData plot = plotStart(cl.request, cl.range, cl.image);
    SweepMessages messages;
    Status worst = Status::Ok;

    TextBuffer out;
    bool written = true;
    const bool eachRow = outputIsTerminal();
    const auto flush = [&] {
        written = written && writeOut(out.view());
        out.clear();
        return written;
    };

    {
        Progress progress("sweep", "voltages", cl.range.count, progressWanted());
        if (rows)
            rows->begin(cl.request, cl.range, out);
        SweepRun sweep(cl.request, cl.range);
        while (sweep.next()) {
            const SweepPoint& p = sweep.point();
            if (rows)
                rows->point(p, out);
            if (sums)
                sums->add(p);
            if (plotting)
                addPlotPoint(plot, kind, p);
            messages.add(p);
            if (p.result.status == Status::Error)
                worst = Status::Error;
            else if (p.result.status == Status::Rejected && worst == Status::Ok)
                worst = Status::Rejected;
            if ((eachRow || out.size() >= kOutputPiece) && !flush())
                break; // nobody reads the rows any more
            progress.update(sweep.done());
        }
    }

    const std::optional<Fit> fit = sums ? std::optional<Fit>(sums->fit(cl.request)) : std::nullopt;
    if (rows && written)
        rows->end(fit, out);
    if (written)
        flush();
    for (const std::string& line : messages.lines())
        std::cerr << "kavrelon-calc: " << line << '\n';
    if (!written)
        return ExitStatus::CannotWrite;

    bool files = true;
    if (fit && !fit->error.empty()) {
        std::cerr << "kavrelon-calc: fit_failed: " << terminalSafe(fit->error) << '\n';
    } else if (fit && cl.fitFile.empty() && (plotOut || !writer.sweepHoldsFit)) {
        // The rows carry no fit: it is shown beside them.
        std::cerr << fitLines(*fit);
    }
    if (fit && !cl.fitFile.empty()) {
        if (const int failure = writeWholeFile(cl.fitFile, writer.fit(*fit, cl.output))) {
            std::cerr << "kavrelon-calc: cannot write " << terminalSafe(cl.fitFile) << ": " << std::strerror(failure)
                      << '\n';
            files = false;
        }
    }
    if (plotting) {
        addPlotFit(plot, fit);
        std::cout.flush();
        std::string error;
        if (!writePlot(plot, cl.plotFile, error)) {
            std::cerr << "kavrelon-calc: cannot write " << terminalSafe(fileName(cl.plotFile)) << ": "
                      << terminalSafe(error) << '\n';
            files = false;
        }
    }
    if (!files)
        return ExitStatus::CannotWrite;
    if (fit && !fit->error.empty())
        return ExitStatus::FitFailed;
    if (worst == Status::Error)
        return ExitStatus::Error;
    return worst == Status::Rejected && cl.strict ? ExitStatus::Rejected : ExitStatus::Computed;
}

ExitStatus batchCommand(const CommandLine& cl)
{
    const bool fromFile = cl.batchInput != "-";
    const int in = fromFile ? ::open(cl.batchInput.c_str(), O_RDONLY | O_CLOEXEC) : 0;
    if (in < 0) {
        std::cerr << "kavrelon-calc: cannot read " << terminalSafe(cl.batchInput) << ": " << std::strerror(errno)
                  << '\n';
        return ExitStatus::CannotWrite;
    }
    std::cout.flush(); // nothing is pending, but the descriptor is shared
    const BatchEnd end = runBatch(in, 1, cl.batch);
    const int readError = errno;
    if (fromFile)
        ::close(in);
    switch (end) {
    case BatchEnd::Done:
        return ExitStatus::Computed;
    case BatchEnd::CannotRead:
        std::cerr << "kavrelon-calc: cannot read " << (fromFile ? terminalSafe(cl.batchInput) : "standard input")
                  << ": " << std::strerror(readError) << '\n';
        return ExitStatus::CannotWrite;
    case BatchEnd::CannotWrite:
        std::cerr << "kavrelon-calc: cannot write standard output\n";
        return ExitStatus::CannotWrite;
    }
    return ExitStatus::CannotWrite;
}

} // namespace kav::calc
