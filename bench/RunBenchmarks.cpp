// Costs of a Run and of number entry and display, each beside a floor
// measured in the same run: the same formulas in plain double arithmetic
// (no checks, no texts, no drawing), the C library's strtod and the C++
// library's to_chars. After Google Benchmark's own lines, a table gives each
// measure, its floor and the ratio of their CPU times (medians when the
// benchmarks are repeated). Instruction counts, which do not vary with the
// machine's load, come from count-instructions.sh.
//
// Only the public interface of the Runs and of number entry and display is
// used, so the same file also measures an older core side by side.

#include "bench/BenchBatch.h"
#include "bench/BenchCommon.h"
#include "common/NumberText.h"
#include "common/Physics.h"
#include "common/RecordingHost.h"
#include "pn/PnRun.h"
#include "schottky/SchottkyRun.h"
#include "tools/CalcBatch.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::keep;

void pnRun(benchmark::State& state)
{
    kav::RecordingHost host;
    bench::setPnInputs(host);
    for (auto _ : state) {
        kav::PnCalculation c;
        kav::RunPn(c, host);
        keep(c);
        bench::forgetRun(host);
    }
}
BENCHMARK(pnRun);

// The pn formulas on the six numbers, in plain double.
void pnFloor(benchmark::State& state)
{
    for (auto _ : state)
        bench::pnFormulasInPlainDouble();
}
BENCHMARK(pnFloor);

void schottkyRun(benchmark::State& state)
{
    const bool nType = state.range(0) == 0;
    kav::RecordingHost host;
    bench::setSchottkyInputs(host, nType);
    for (auto _ : state) {
        kav::SchottkyCalculation c;
        kav::RunSchottky(c, host);
        keep(c);
        bench::forgetRun(host);
    }
}
BENCHMARK(schottkyRun)->Arg(0)->Arg(1);

// The Schottky formulas on the five numbers, in plain double.
void schottkyFloor(benchmark::State& state)
{
    using namespace kav::physics;
    for (auto _ : state) {
        double area = 0.1, vbi = 0.6, epsr = 11.8, n0 = 1e16, va = 0.5;
        keep(area), keep(vbi), keep(epsr), keep(n0), keep(va);
        const double n = n0 * kPerCm3ToPerM3, eps = epsr * kEps0;
        double out[3];
        std::int32_t px[4];
        out[0] = std::sqrt(2 * eps * vbi / (kElemCharge * n)) * kMToNm;
        px[0] = static_cast<std::int32_t>(0.2 * out[0]), px[1] = static_cast<std::int32_t>(vbi * 50);
        const double wbias = std::sqrt(2 * eps / (kElemCharge * n) * (vbi - va));
        out[2] = eps / wbias * area * kSquareMmToSquareM * kFToPf;
        out[1] = wbias * kMToNm;
        px[2] = static_cast<std::int32_t>(0.2 * out[1]), px[3] = static_cast<std::int32_t>((vbi - va) * 50);
        keep(out), keep(px);
    }
}
BENCHMARK(schottkyFloor);

const std::array<std::string, 6> kPnTexts{"0.1", "11.8", "0.6", "1e15", "1e18", "0.5"};

// The six texts of a pn Run.
void numberEntry(benchmark::State& state)
{
    for (auto _ : state)
        for (const std::string& t : kPnTexts) {
            kav::Ext v = kav::numberFromText(t);
            keep(v);
        }
}
BENCHMARK(numberEntry);

void entryFloor(benchmark::State& state)
{
    for (auto _ : state)
        for (const std::string& t : kPnTexts) {
            double v = std::strtod(t.c_str(), nullptr);
            keep(v);
        }
}
BENCHMARK(entryFloor);

const std::array<double, 7> kPnResults{885.089458649652, 0.884205253396256, 884.205253396256, 361.336258401306,
                                       28.9141201777669, 0.360975283118188, 360.975283118188};

// The seven results of a pn Run, each as a string.
void numberDisplay(benchmark::State& state)
{
    for (auto _ : state)
        for (double v : kPnResults) {
            keep(v);
            std::string s = kav::textFromNumber(v);
            keep(s);
        }
}
BENCHMARK(numberDisplay);

// 15 significant digits by to_chars, into a buffer.
void displayFloor(benchmark::State& state)
{
    for (auto _ : state)
        for (double v : kPnResults) {
            keep(v);
            char buf[32];
            const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
            keep(buf);
            benchmark::DoNotOptimize(r.ptr);
        }
}
BENCHMARK(displayFloor);

// A batch line: the request read, the Run, its answer written, as
// kavrelon-calc batch does for each line (reading and writing the pipe
// aside). One iteration is one line of the mixed batch, in turn.
void batchLine(benchmark::State& state)
{
    const std::vector<bench::MixedRequest> requests = bench::mixedRequests();
    kav::calc::Batch batch;
    kav::calc::TextBuffer out;
    std::size_t i = 0;
    for (auto _ : state) {
        out.clear();
        batch.answer(requests[i].line, out);
        benchmark::DoNotOptimize(out.view().data());
        i = (i + 1) % requests.size();
    }
}
BENCHMARK(batchLine);

// The same Runs alone: each kind's Run on the same texts into a recording
// host, nothing read or written around it.
void batchRunsAlone(benchmark::State& state)
{
    const std::vector<bench::MixedRequest> requests = bench::mixedRequests();
    kav::RecordingHost host;
    std::vector<std::int32_t> pixels;
    std::vector<kav::depletion::Layer> layers;
    kav::RunOutcome outcome{pixels, layers};
    std::size_t i = 0;
    for (auto _ : state) {
        const bench::MixedRequest& r = requests[i];
        r.kind->run(r.texts, r.type, host, outcome);
        benchmark::DoNotOptimize(pixels.data());
        host.reset(); // as the tool empties its host before each Run
        i = (i + 1) % requests.size();
    }
}
BENCHMARK(batchRunsAlone);

// The console output, keeping each benchmark's CPU time per iteration in
// nanoseconds: the median where repetitions give one, else the last run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median")
                    median_[name] = r.GetAdjustedCPUTime();
            } else {
                last_[name] = r.GetAdjustedCPUTime();
            }
        }
    }

    // Nanoseconds, or a negative number when not measured.
    double nanoseconds(const std::string& name) const
    {
        if (auto it = median_.find(name); it != median_.end())
            return it->second;
        if (auto it = last_.find(name); it != last_.end())
            return it->second;
        return -1;
    }

private:
    std::map<std::string, double> median_, last_;
};

void printTable(const CollectingReporter& r)
{
    struct Row {
        const char* label;
        const char* measure;
        const char* floor;
        const char* floorLabel;
    };
    const Row rows[] = {
        {"pn Run into the recording surface", "pnRun", "pnFloor", "the formulas in plain double"},
        {"Schottky Run (n-type)", "schottkyRun/0", "schottkyFloor", "the formulas in plain double"},
        {"Schottky Run (p-type)", "schottkyRun/1", "schottkyFloor", "the formulas in plain double"},
        {"number entry, the six texts of a pn Run", "numberEntry", "entryFloor", "strtod"},
        {"number display, the seven results", "numberDisplay", "displayFloor", "to_chars, 15 digits"},
        {"batch line, every kind and type", "batchLine", "batchRunsAlone", "the same Runs alone"},
    };
    std::printf("\n%-42s %12s %12s %8s  floor\n", "measure (CPU time)", "time", "floor", "ratio");
    for (const Row& row : rows) {
        const double t = r.nanoseconds(row.measure), f = r.nanoseconds(row.floor);
        if (t < 0 || f < 0)
            continue; // filtered out
        std::printf("%-42s %9.1f ns %9.1f ns %7.1fx  %s\n", row.label, t, f, t / f, row.floorLabel);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printTable(reporter);
    return 0;
}
