// The software extended format beside the x87 unit, operation by
// operation, on operands of the magnitudes a Run meets. The x87 side is the
// core's own checked arithmetic as a Run's stage uses it (tests deferred to
// the stage's end); the software side is an operation that ORs its faults
// into a flag word, as a stage would test once.
//
// Without arguments: Google Benchmark, nanoseconds per operation, and a
// table of software / x87 ratios. With "--count MEASURE N": MEASURE
// repeated N times and nothing else, for callgrind (bench/count-float80.sh).

#include "common/Extended.h"
#include "common/Float80.h"
#include "common/Float80Text.h"
#include "common/MathErrorReporter.h"
#include "common/NumberText.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using kav::Float80;

// Forces v into memory and makes the compiler assume it was read and changed there, so the
// measured operation is neither dropped as unused nor computed once and reused.
template <class T>
inline void keep(T& v)
{
    asm volatile("" : "+m"(v) : : "memory");
}

constexpr std::size_t kPool = 256;

// Operand pairs of a Run's magnitudes (1e-20 to 1e25, a few negative), as
// doubles, x87 values and Float80 values.
// Also extended values between doubles (a x (1 + 2^-60)), for the stores,
// and pixel values (0 to 4000) for the conversion to integers.
struct Operands {
    // Both sides get equal operands: sa and sb are converted from a and b, while sx and spx are
    // bit copies of x and px.
    std::array<double, kPool> a{}, b{};
    std::array<Float80, kPool> sa{}, sb{}, sx{}, spx{};
    std::array<long double, kPool> x{}, px{};

    Operands()
    {
        // The fixed seed gives the same operands on every start, so counts from separate runs can
        // be compared.
        std::mt19937_64 rng(1);
        std::uniform_real_distribution<double> exponent(-20, 25), sign(0, 1);
        for (std::size_t i = 0; i < kPool; ++i) {
            // The exponent is drawn evenly, so small and large magnitudes are equally likely.
            // About one a in ten is negative; b stays positive, which suits it as divisor and as
            // operand of the square root.
            a[i] = std::pow(10.0, exponent(rng)) * (sign(rng) < 0.1 ? -1 : 1);
            b[i] = std::pow(10.0, exponent(rng));
            unsigned flags = 0;
            sa[i] = kav::f80::fromDouble(a[i], flags);
            sb[i] = kav::f80::fromDouble(b[i], flags);
            // A double has 53 significant bits and the extended format 64, so the 2^-60 part lies
            // beyond the double's last bit and a store has to round. For a = 1 the value is 1 +
            // 2^-60, which rounds back to 1.
            x[i] = static_cast<long double>(a[i]) * (1 + 0x1p-60L);
            // An x87 long double holds its significand in the first 8 bytes and sign with exponent
            // in the next 2; the rest is padding. The fields are copied one by one, so padding in
            // either type does not matter.
            std::memcpy(&sx[i].significand, &x[i], 8);
            std::memcpy(&sx[i].signExponent, reinterpret_cast<const char*>(&x[i]) + 8, 2);
            // The remainder brings any magnitude into the pixel range: 12345.5 becomes 345.5.
            px[i] = std::fmod(std::fabs(x[i]), 4000.0L);
            std::memcpy(&spx[i].significand, &px[i], 8);
            std::memcpy(&spx[i].signExponent, reinterpret_cast<const char*>(&px[i]) + 8, 2);
        }
    }
};

const Operands& operands()
{
    // Built on the first call, so the text measures, which never ask for it, do not pay for it
    // under --count.
    static const Operands o;
    return o;
}

// The six texts of a pn Run, and texts beyond the fast conversion.
const std::array<std::string, 6> kPnTexts{"0.1", "11.8", "0.6", "1e15", "1e18", "0.5"};
// Both have 30 or more significant digits, more than a 64-bit integer can hold.
const std::array<std::string, 2> kLongTexts{"123456789012345678901234567890", "8.854187817620389850536563031710e-12"};

// Runs op n times over the pool. The faults of all the operations gather in one flag word, which
// is kept once at the end so that the work of collecting them cannot be optimised away.
template <class Op>
void softBinary(long n, Op op)
{
    const Operands& o = operands();
    unsigned flags = 0;
    for (long i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i) % kPool;
        Float80 r = op(o.sa[k], o.sb[k], flags);
        keep(r);
    }
    keep(flags);
}

// The x87 counterpart of softBinary, with the same operand order. The flags are cleared while
// defer is still in scope, so nothing the loop raised is left over for the scope's end or the next
// measure.
template <class Op>
void x87Binary(long n, Op op)
{
    const Operands& o = operands();
    kav::fpu::DeferChecks defer;
    for (long i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i) % kPool;
        // The operands start as doubles and are widened to Ext inside the loop, so loading them is
        // part of the x87 figure; softBinary takes operands converted beforehand.
        kav::Ext r = op(kav::Ext(o.a[k]), o.b[k]);
        keep(r);
    }
    kav::fpu::clearFlags();
}

// One operation in both forms; each function repeats it as many times as its argument says. Plain
// function pointers suffice because the lambdas below capture nothing.
struct Measure {
    const char* name;
    void (*soft)(long);
    void (*x87)(long);
};

const Measure kMeasures[] = {
    {"add", [](long n) { softBinary(n, kav::f80::add); },
     [](long n) { x87Binary(n, [](kav::Ext a, kav::Ext b) { return a + b; }); }},
    {"sub", [](long n) { softBinary(n, kav::f80::sub); },
     [](long n) { x87Binary(n, [](kav::Ext a, kav::Ext b) { return a - b; }); }},
    {"mul", [](long n) { softBinary(n, kav::f80::mul); },
     [](long n) { x87Binary(n, [](kav::Ext a, kav::Ext b) { return a * b; }); }},
    {"div", [](long n) { softBinary(n, kav::f80::div); },
     [](long n) { x87Binary(n, [](kav::Ext a, kav::Ext b) { return a / b; }); }},
    {"sqrt", [](long n) { softBinary(n, [](Float80, Float80 b, unsigned& f) { return kav::f80::sqrt(b, f); }); },
     [](long n) {
         const Operands& o = operands();
         kav::fpu::DeferChecks defer;
         struct : kav::MathErrorReporter {
             void showMathError(const std::string&) override {}
         } silent;
         for (long i = 0; i < n; ++i) {
             kav::Ext r = kav::squareRoot(o.b[static_cast<std::size_t>(i) % kPool], silent);
             keep(r);
         }
         kav::fpu::clearFlags();
     }},
    {"store",
     [](long n) {
         const Operands& o = operands();
         unsigned flags = 0;
         for (long i = 0; i < n; ++i) {
             double d = kav::f80::toDouble(o.sx[static_cast<std::size_t>(i) % kPool], flags);
             keep(d);
         }
         keep(flags);
     },
     [](long n) {
         const Operands& o = operands();
         kav::fpu::DeferChecks defer;
         for (long i = 0; i < n; ++i) {
             double d = kav::toDouble(kav::Ext(o.x[static_cast<std::size_t>(i) % kPool]));
             keep(d);
         }
         kav::fpu::clearFlags();
     }},
    {"trunc",
     [](long n) {
         const Operands& o = operands();
         unsigned flags = 0;
         for (long i = 0; i < n; ++i) {
             std::int64_t t = kav::f80::toInt64Truncated(o.spx[static_cast<std::size_t>(i) % kPool], flags);
             keep(t);
         }
         keep(flags);
     },
     [](long n) {
         const Operands& o = operands();
         kav::fpu::DeferChecks defer;
         for (long i = 0; i < n; ++i) {
             std::int32_t t = kav::truncPx(kav::Ext(o.px[static_cast<std::size_t>(i) % kPool]));
             keep(t);
         }
         kav::fpu::clearFlags();
     }},
    {"entry",
     [](long n) {
         for (long i = 0; i < n; ++i) {
             kav::Float80Reading r = kav::float80FromText(kPnTexts[static_cast<std::size_t>(i) % 6], '.');
             keep(r);
         }
     },
     [](long n) {
         for (long i = 0; i < n; ++i) {
             kav::Ext v = kav::numberFromText(kPnTexts[static_cast<std::size_t>(i) % 6]);
             keep(v);
         }
     }},
    {"entry-long",
     [](long n) {
         for (long i = 0; i < n; ++i) {
             kav::Float80Reading r = kav::float80FromText(kLongTexts[static_cast<std::size_t>(i) % 2], '.');
             keep(r);
         }
     },
     [](long n) {
         for (long i = 0; i < n; ++i) {
             kav::Ext v = kav::numberFromText(kLongTexts[static_cast<std::size_t>(i) % 2]);
             keep(v);
         }
     }},
    // Beyond the display's integer fast range: the exact digits against the
    // C++ library's conversion they replace there.
    {"digits-far",
     [](long n) {
         const Operands& o = operands();
         for (long i = 0; i < n; ++i) {
             kav::DecimalDigits18 d = kav::exactDigits18(std::fabs(o.a[static_cast<std::size_t>(i) % kPool]) * 1e-280);
             keep(d);
         }
     },
     [](long n) {
         const Operands& o = operands();
         for (long i = 0; i < n; ++i) {
             kav::Digits18 d = kav::digits18Reference(std::fabs(o.a[static_cast<std::size_t>(i) % kPool]) * 1e-280);
             keep(d);
         }
     }},
};

// Equal to kPool, so one batch uses each operand of the pool once, and the cost of the call and of
// the benchmark loop is spread over 256 operations.
constexpr long kBatch = 256;

void run(benchmark::State& state, void (*f)(long))
{
    for (auto _ : state)
        f(kBatch);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Nanoseconds per operation from each benchmark's CPU time.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Keeps the usual console output; the figures are collected in addition to it.
        ConsoleReporter::ReportRuns(runs);
        // Failed runs and aggregates such as means are passed over. The time is per iteration,
        // that is per batch: 512 ns gives 2 ns per operation. If a benchmark is repeated, the last
        // run's figure stays.
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                perOp_[r.run_name.function_name] = r.GetAdjustedCPUTime() / kBatch;
    }
    double perOp(const std::string& name) const
    {
        // -1 marks a benchmark without a result, for instance one left out by a filter, and main
        // then skips its row.
        auto it = perOp_.find(name);
        return it == perOp_.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> perOp_;
};

} // namespace

int main(int argc, char** argv)
{
    // Handled before Google Benchmark is set up, so that an instruction count holds little besides
    // the measure itself. "--count soft-add 1000" performs 1000 software additions and returns 0.
    if (argc == 4 && !std::strcmp(argv[1], "--count")) {
        const std::string what = argv[2]; // soft-NAME or x87-NAME
        const long n = std::strtol(argv[3], nullptr, 10);
        for (const Measure& m : kMeasures) {
            if (what == std::string("soft-") + m.name)
                return m.soft(n), 0;
            if (what == std::string("x87-") + m.name)
                return m.x87(n), 0;
        }
        std::fprintf(stderr, "unknown measure: %s\n", what.c_str());
        return 2;
    }
    for (const Measure& m : kMeasures) {
        // Both forms share run(); the measure's function is handed to it as an extra argument.
        benchmark::RegisterBenchmark((std::string("soft-") + m.name).c_str(), run, m.soft);
        benchmark::RegisterBenchmark((std::string("x87-") + m.name).c_str(), run, m.x87);
    }
    // Takes the library's own flags out of argv, so whatever remains is unknown and ends the
    // program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-12s %12s %12s %8s\n", "operation", "software", "x87", "ratio");
    for (const Measure& m : kMeasures) {
        const double s = reporter.perOp(std::string("soft-") + m.name),
                     x = reporter.perOp(std::string("x87-") + m.name);
        // A row needs both figures: 40 ns against 5 ns prints a ratio of 8.0x.
        if (s > 0 && x > 0)
            std::printf("%-12s %9.2f ns %9.2f ns %7.1fx\n", m.name, s, x, s / x);
    }
    return 0;
}
