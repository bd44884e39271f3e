// Repeats one measured piece of work a given number of times, for counting
// instructions with callgrind (bench/count-instructions.sh): the count of a
// run with 2N repetitions minus that of a run with N, divided by N, is the
// cost of one repetition with start-up and first-use costs left out.
//
// Usage: kavrelon_run_count WHAT N
//   WHAT: pn | schottky-n | schottky-p | pn-floor | entry | display

#include "common/NumberText.h"
#include "common/Physics.h"
#include "common/RecordingHost.h"
#include "pn/PnRun.h"
#include "schottky/SchottkyRun.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class T>
inline void keep(T& v)
{
    asm volatile("" : "+m"(v) : : "memory");
}

void forgetRun(kav::RecordingHost& host)
{
    host.recorder.clear();
    host.messages.clear();
    host.editsRead.clear();
}

void pnRuns(long n)
{
    kav::RecordingHost host;
    host.edits = {{1, "0.1"}, {2, "11.8"}, {3, "0.6"}, {4, "1e15"}, {5, "1e18"}, {6, "0.5"}};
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
    host.edits = {{1, "0.1"}, {2, "0.6"}, {3, "11.8"}, {4, "1e16"}, {5, "0.5"}, {6, "1e16"}};
    host.radios = {{kav::kNTypeRadio, nType}, {kav::kPTypeRadio, !nType}};
    for (long i = 0; i < n; ++i) {
        kav::SchottkyCalculation c;
        kav::RunSchottky(c, host);
        keep(c);
        forgetRun(host);
    }
}

// The pn formulas in plain double: no checks, no texts, no drawing.
void pnFloor(long n)
{
    using namespace kav::physics;
    for (long i = 0; i < n; ++i) {
        double area = 0.1, epsr = 11.8, vbi = 0.6, nd0 = 1e15, na0 = 1e18, va = 0.5;
        keep(area), keep(epsr), keep(vbi), keep(nd0), keep(na0), keep(va);
        const double nd = nd0 * kPerCm3ToPerM3, na = na0 * kPerCm3ToPerM3, eps = epsr * kEps0;
        double xp = std::sqrt(nd / ((na + nd) * na) * (2 * eps / kElemCharge) * vbi);
        double xn = std::sqrt(na / ((na + nd) * nd) * (2 * eps / kElemCharge) * vbi);
        double out[7];
        std::int32_t px[6];
        out[0] = (xn + xp) * kMToNm, out[1] = xp * kMToNm, out[2] = xn * kMToNm;
        px[0] = static_cast<std::int32_t>(vbi * 100), px[1] = static_cast<std::int32_t>(0.1 * out[0]);
        px[2] = static_cast<std::int32_t>(0.1 * out[1]);
        xp = std::sqrt(nd / ((na + nd) * na) * (2 * eps / kElemCharge) * (vbi - va));
        xn = std::sqrt(na / ((na + nd) * nd) * (2 * eps / kElemCharge) * (vbi - va));
        const double wbias = xn + xp;
        out[3] = eps / wbias * area * kSquareMmToSquareM * kFToPf;
        out[4] = xp * kMToNm, out[5] = xn * kMToNm, out[6] = wbias * kMToNm;
        px[3] = static_cast<std::int32_t>((vbi - va) * 100), px[4] = static_cast<std::int32_t>(0.1 * out[6]);
        px[5] = static_cast<std::int32_t>(0.1 * out[4]);
        keep(out), keep(px);
    }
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

// The seven results of a pn Run, into a buffer as the Run makes them.
void displays(long n)
{
    const double values[7] = {885.089458649652, 0.884205253396256, 884.205253396256, 361.336258401306,
                              28.9141201777669, 0.360975283118188, 360.975283118188};
    kav::NumberTextBuffer buffer;
    for (long i = 0; i < n; ++i)
        for (double v : values) {
            keep(v);
            std::string_view s = kav::textFromNumber(v, buffer);
            keep(s);
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s pn|schottky-n|schottky-p|pn-floor|entry|display N\n", argv[0]);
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
    else {
        std::fprintf(stderr, "unknown measure: %s\n", what);
        return 2;
    }
    return 0;
}
