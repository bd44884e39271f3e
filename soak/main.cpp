// Soak run of the program's windows: thousands of Runs in both analysis
// windows with random valid and invalid texts, the message boxes answered
// automatically, every field and box compared with the core Run, and the
// resident memory sampled along the way. Offscreen unless QT_QPA_PLATFORM
// says otherwise.

#include "soak/WindowSoak.h"

#include "common/NumberText.h"
#include "app/Application.h"
#include "app/Globals.h"
#include "app/ProgramWindows.h"
#include "pn/TForm1.h"

#include <QCoreApplication>
#include <QtGlobal>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator statistics (GCC ships no header for them).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage
    = "Usage: kavrelon_soak [--runs N] [--seed S] [--samples N] [--separator C]\n"
      "  --runs N       Runs to make after the fixed cases (default 10000)\n"
      "  --seed S       seed of the random texts (default: from the clock, printed)\n"
      "  --samples N    resident-memory samples over the run (default 20)\n"
      "  --separator C  decimal separator of number entry and display (default: the locale's)\n"
      "Exit status: 0 every Run matched the core Run, 1 a mismatch, 2 usage.\n";

// A separator of 0 means none was given. The seed needs its own flag because 0 is a seed a user
// may ask for.
struct Options {
    long runs = 10000;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    long samples = 20;
    char separator = 0;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Checked before each argv[++i], so an option standing last without its value falls
        // through to the final else and is refused.
        const bool hasValue = i + 1 < argc;
        try {
            if (arg == "--runs" && hasValue)
                o.runs = std::stol(argv[++i]);
            else if (arg == "--seed" && hasValue) {
                o.seed = std::stoull(argv[++i]);
                o.seedGiven = true;
            } else if (arg == "--samples" && hasValue)
                o.samples = std::stol(argv[++i]);
            else if (arg == "--separator" && hasValue && std::strlen(argv[i + 1]) == 1)
                o.separator = argv[++i][0];
            else
                return false;
        } catch (const std::exception&) {
            // std::stol and std::stoull throw on text without a number and on values out of range;
            // both lead to the usage text.
            return false;
        }
    }
    // main divides by samples, so it must be positive. Zero Runs are accepted and leave just the
    // fixed cases.
    return o.runs >= 0 && o.samples > 0;
}

// Resident set size of this process in kB (0 where /proc is missing).
long residentKb()
{
    // The line looks like "VmRSS:   51200 kB". substr(6) drops the label, and std::stol skips the
    // blanks and stops at the unit, giving 51200.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

double mb(long kb)
{
    return kb / 1024.0;
}

// The bytes of the heap in use, where the sanitizer's allocator can say:
// resident memory that grows while this stays flat is the allocator's and
// its bookkeeping's, not the program's.
long heapInUseKb()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return -1;
#endif
}

// The offscreen platform says, at every window switch, that it cannot raise
// a window or pass on size hints; everything else Qt says is shown.
QtMessageHandler g_qtMessages = nullptr;

void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Both the type and the start of the text must match; any other message goes on to the handler
    // that was installed before.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_qtMessages(type, context, message);
}

// Runs that reach the ends of the 32-bit pixel range, markup and numbers
// beyond the double range, in both windows and for both types.
void fixedCases(WindowSoak& soak)
{
    // The first case fills all six inputs because the next ones name only the boxes they change
    // and inherit the rest.
    soak.runWith(true, nullptr,
                 {{"Edit1", "0.1"},
                  {"Edit2", "11.8"},
                  {"Edit3", "21474835.25"},
                  {"Edit4", "1e15"},
                  {"Edit5", "1e18"},
                  {"Edit6", "0.5"}});
    soak.runWith(true, nullptr, {{"Edit3", "0.6"}, {"Edit6", "-21474835"}});
    soak.runWith(true, nullptr, {{"Edit6", "<img src=\"/dev/zero\">"}});
    soak.runWith(true, nullptr, {{"Edit6", "1e400"}});
    // Edit6 gets a valid voltage again; otherwise the 1e400 of the case before would still stand
    // there beside the negative density.
    soak.runWith(true, nullptr, {{"Edit6", "0.5"}, {"Edit5", "-1e18"}});
    // Both density boxes are filled in each round, so the same texts serve whichever type is
    // checked. With five pn cases, four for each type and the last one, 14 Runs are made.
    for (const char* type : {"RadioButton3", "RadioButton4"}) {
        soak.runWith(false, type,
                     {{"Edit1", "0.1"},
                      {"Edit2", "42949671"},
                      {"Edit3", "11.8"},
                      {"Edit4", "1e16"},
                      {"Edit5", "0.5"},
                      {"Edit6", "1e16"}});
        soak.runWith(false, type, {{"Edit2", "0.6"}, {"Edit5", "-42949670"}});
        soak.runWith(false, type, {{"Edit5", "<b>x</b>"}});
        soak.runWith(false, type, {{"Edit5", "0.5"}, {"Edit4", "-1e16"}, {"Edit6", "-1e16"}});
    }
    // Replaces the negative densities left by the loop. The random Runs thus start in the Schottky
    // window, n-type, with plausible numbers in all its inputs.
    soak.runWith(false, "RadioButton3", {{"Edit4", "1e16"}, {"Edit6", "1e16"}});
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!options.seedGiven)
        options.seed = std::random_device{}()
                       ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_qtMessages = qInstallMessageHandler(quietOffscreenNotes);

    int qtArgc = 1;
    Application app(qtArgc, argv);
    initialiseProgram();
    if (options.separator)
        kav::setDecimalSeparator(options.separator);

    ProgramWindows windows;
    Form1->show();
    QCoreApplication::processEvents();
    const long startKb = residentKb();

    std::printf("kavrelon_soak: seed %llu, %ld Runs, separator '%c'\n", static_cast<unsigned long long>(options.seed),
                options.runs, kav::decimalSeparator());
    const auto started = std::chrono::steady_clock::now();
    WindowSoak soak(options.seed, kav::decimalSeparator());
    fixedCases(soak);
    const long fixedRuns = soak.counts().runs;

    std::vector<long> samples, heapSamples;
    const long every = options.runs / options.samples > 0 ? options.runs / options.samples : 1;
    long nextSample = fixedRuns;
    while (soak.counts().runs < fixedRuns + options.runs) {
        if (soak.counts().runs >= nextSample) {
            samples.push_back(residentKb());
            heapSamples.push_back(heapInUseKb());
            nextSample += every;
        }
        soak.step();
    }
    samples.push_back(residentKb());
    heapSamples.push_back(heapInUseKb());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const WindowSoak::Counts& c = soak.counts();
    std::printf("Runs: %ld (%ld fixed cases) in %.1f s, %.0f Runs/s: pn %ld, Schottky n %ld, Schottky p %ld\n", c.runs,
                fixedRuns, seconds, c.runs / seconds, c.pnRuns, c.nRuns, c.pRuns);
    std::printf("outcomes: %ld computed, %ld refused (cannot compute), %ld ended by an error; %ld sqrt boxes\n",
                c.computed, c.refused, c.failed, c.sqrtBoxes);
    for (const auto& [message, count] : c.errors)
        std::printf("  %7ld  %s\n", count, message.c_str());
    std::printf("also: %ld Clears, %ld legend toggles, %ld window switches\n", c.clears, c.legendToggles, c.switches);
    long peak = startKb;
    for (long s : samples)
        peak = std::max(peak, s);
    std::printf("resident memory: %.1f MB with the windows shown, %.1f MB after the fixed cases, %.1f MB at the end "
                "(peak %.1f MB; growth over the random Runs %+.1f MB)\n",
                mb(startKb), mb(samples.front()), mb(samples.back()), mb(peak), mb(samples.back() - samples.front()));
    std::printf("memory samples (MB, every %ld Runs):", every);
    for (long s : samples)
        std::printf(" %.1f", mb(s));
    std::printf("\n");
    if (heapSamples.front() >= 0) {
        std::printf("heap in use (MB, at the same Runs):");
        for (long s : heapSamples)
            std::printf(" %.1f", mb(s));
        std::printf("\n");
    }

    if (c.mismatches > 0) {
        std::printf("MISMATCHES: %ld (seed %llu)\n", c.mismatches, static_cast<unsigned long long>(options.seed));
        for (const std::string& r : soak.reports())
            std::printf("  %s\n", r.c_str());
        return 1;
    }
    std::printf("every Run matched the core Run\n");
    return 0;
}
