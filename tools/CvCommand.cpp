// kavrelon-calc cv: measured C–V data read, analysed and written.

#include "tools/CalcCommands.h"
#include "tools/CalcImages.h"

#include "common/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace kav::calc {

namespace {

// Measured C–V data are small; a larger text is not one.
constexpr std::size_t kMaxBytes = 64u << 20;

// The whole text of `path` ("-": standard input), or false with `error`.
bool readText(const std::string& path, std::string& text, std::string& error)
{
    std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        text.append(buffer, n);
        if (text.size() > kMaxBytes) {
            error = "larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
            ok = false;
            break;
        }
        if (n < sizeof buffer) {
            if (std::ferror(f)) {
                error = std::strerror(errno);
                ok = false;
            }
            break;
        }
    }
    if (f != stdin)
        std::fclose(f);
    return ok;
}

} // namespace

ExitStatus cvCommand(const CommandLine& cl)
{
    const bool plotOut = cl.plotFile == "-";
    if (!cl.plotFile.empty() && imageModulePath().empty())
        return usageError(missingModule("--plot needs"), "cv");
    if (plotOut && outputIsTerminal())
        return usageError(pictureOntoTerminal("--plot"), "cv");
    CvReport report;
    report.source = cl.cvSource == "-" ? "standard input" : cl.cvSource;
    std::string text, error;
    if (!readText(cl.cvSource, text, error)) {
        std::cerr << "kavrelon-calc: cannot read " << terminalSafe(report.source) << ": " << error << '\n';
        return ExitStatus::CannotWrite;
    }
    report.data = readCvData(text);
    if (report.data.errors.empty()) {
        try {
            report.analysis = analyseCv(report.data, cl.cv);
        } catch (const CvError& e) {
            return usageError(e.what(), "cv");
        }
    }

    // A plot on standard output takes the place of the output.
    const Writer& writer = writerFor(cl.format);
    const bool written = (plotOut && report.analysis) || writeOut(writer.cv(report, cl.output));
    const std::string where = terminalSafe(report.source);
    for (const CvLineError& e : report.data.errors)
        std::cerr << "kavrelon-calc: " << where << (e.line ? ":" + std::to_string(e.line) : "") << ": " << e.text
                  << '\n';
    if (!written)
        return ExitStatus::CannotWrite;
    if (!report.analysis)
        return ExitStatus::Error;
    const CvAnalysis& a = *report.analysis;
    bool files = true;
    if (!a.fit.error.empty()) {
        std::cerr << "kavrelon-calc: fit_failed: " << terminalSafe(a.fit.error) << '\n';
    } else if (cl.fitFile.empty() && (plotOut || !writer.sweepHoldsFit)) {
        // The output carries no fit: it is shown beside it.
        std::cerr << cvFitTable(report);
    }
    if (!a.profileError.empty())
        std::cerr << "kavrelon-calc: no_profile: " << a.profileError << '\n';
    if (!cl.fitFile.empty()) {
        if (const int failure = writeWholeFile(cl.fitFile, writer.cvFit(report, cl.output))) {
            std::cerr << "kavrelon-calc: cannot write " << terminalSafe(cl.fitFile) << ": " << std::strerror(failure)
                      << '\n';
            files = false;
        }
    }
    if (!cl.plotFile.empty()) {
        std::cout.flush();
        if (!writePlot(plotData(report, cl.image), cl.plotFile, error)) {
            std::cerr << "kavrelon-calc: cannot write " << terminalSafe(fileName(cl.plotFile)) << ": "
                      << terminalSafe(error) << '\n';
            files = false;
        }
    }
    if (!files)
        return ExitStatus::CannotWrite;
    return a.fit.error.empty() ? ExitStatus::Computed : ExitStatus::FitFailed;
}

} // namespace kav::calc
