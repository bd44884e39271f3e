// Repeats one measured piece of work a given number of times, for counting
// instructions with callgrind (bench/count-instructions.sh): the count of a
// run with 2N repetitions minus that of a run with N, divided by N, is the
// cost of one repetition with start-up and first-use costs left out.
// Like RunBenchmarks.cpp it uses only the public interface of the core.
//
// Usage: kavrelon_run_count WHAT N
//   WHAT: pn | schottky-n | schottky-p | pn-floor | entry | display | batch | batch-runs

#include "bench/BenchBatch.h"
#include "bench/BenchCommon.h"
#include "common/NumberText.h"
#include "common/Physics.h"
#include "common/RecordingHost.h"
#include "pn/PnRun.h"
#include "schottky/SchottkyRun.h"
#include "tools/CalcBatch.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using bench::forgetRun;
using bench::keep;

void pnRuns(long n)
{
    kav::RecordingHost host;
    bench::setPnInputs(host);
    for (long i = 0; i < n; ++i) {
        kav::PnCalculation c;
        kav::RunPn(c, host);
        keep(c);
        forgetRun(host);
    }
}

void schottkyRuns(long n, bool nType)
{
    kav::RecordingHost host;
    bench::setSchottkyInputs(host, nType);
    for (long i = 0; i < n; ++i) {
        kav::SchottkyCalculation c;
        kav::RunSchottky(c, host);
        keep(c);
        forgetRun(host);
    }
}

void pnFloor(long n)
{
    for (long i = 0; i < n; ++i)
        bench::pnFormulasInPlainDouble();
}

// The six texts of a pn Run.
void entries(long n)
{
    const std::string texts[6] = {"0.1", "11.8", "0.6", "1e15", "1e18", "0.5"};
    for (long i = 0; i < n; ++i)
        for (const std::string& t : texts) {
            kav::Ext v = kav::numberFromText(t);
            keep(v);
        }
}

// The seven results of a pn Run, each as a string.
void displays(long n)
{
    const double values[7] = {885.089458649652, 0.884205253396256, 884.205253396256, 361.336258401306,
                              28.9141201777669, 0.360975283118188, 360.975283118188};
    for (long i = 0; i < n; ++i)
        for (double v : values) {
            keep(v);
            std::string s = kav::textFromNumber(v);
            keep(s);
        }
}

// Lines of the mixed batch, in turn: read, Run, answer written.
void batchLines(long n)
{
    const std::vector<bench::MixedRequest> requests = bench::mixedRequests();
    kav::calc::Batch batch;
    kav::calc::TextBuffer out;
    for (long i = 0; i < n; ++i) {
        out.clear();
        batch.answer(requests[static_cast<std::size_t>(i) % requests.size()].line, out);
        keep(out);
    }
}

// The same Runs alone.
void batchRuns(long n)
{
    const std::vector<bench::MixedRequest> requests = bench::mixedRequests();
    kav::RecordingHost host;
    std::vector<std::int32_t> pixels;
    std::vector<kav::depletion::Layer> layers;
    kav::RunOutcome outcome{pixels, layers};
    for (long i = 0; i < n; ++i) {
        const bench::MixedRequest& r = requests[static_cast<std::size_t>(i) % requests.size()];
        r.kind->run(r.texts, r.type, host, outcome);
        keep(pixels);
        host.reset(); // as the tool empties its host before each Run
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s pn|schottky-n|schottky-p|pn-floor|entry|display|batch|batch-runs N\n", argv[0]);
        return 2;
    }
    const char* what = argv[1];
    const long n = std::strtol(argv[2], nullptr, 10);
    if (!std::strcmp(what, "pn"))
        pnRuns(n);
    else if (!std::strcmp(what, "schottky-n"))
        schottkyRuns(n, true);
    else if (!std::strcmp(what, "schottky-p"))
        schottkyRuns(n, false);
    else if (!std::strcmp(what, "pn-floor"))
        pnFloor(n);
    else if (!std::strcmp(what, "entry"))
        entries(n);
    else if (!std::strcmp(what, "display"))
        displays(n);
    else if (!std::strcmp(what, "batch"))
        batchLines(n);
    else if (!std::strcmp(what, "batch-runs"))
        batchRuns(n);
    else {
        std::fprintf(stderr, "unknown measure: %s\n", what);
        return 2;
    }
    return 0;
}
