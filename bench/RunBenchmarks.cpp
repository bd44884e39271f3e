// Costs of one Run and of its parts. The floor is the pn formulas in plain
// double arithmetic with no checks, no texts and no drawing.

#include "common/Canvas.h"
#include "common/Extended.h"
#include "common/MathErrorReporter.h"
#include "common/NumberText.h"
#include "common/Physics.h"
#include "common/RecordingHost.h"
#include "pn/PnRun.h"
#include "schottky/SchottkyRun.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The value is in memory and may have changed. benchmark::DoNotOptimize on a
// float or double lvalue (its "+m,r" operand) loses the value with GCC 12 at
// -O2, so doubles go through this instead.
template <class T>
inline void keep(T& v)
{
    asm volatile("" : "+m"(v) : : "memory");
}

// A canvas that drops every operation.
class DiscardingCanvas : public kav::Canvas {
public:
    void setPenColor(kav::Color) override {}
    void setPenStyle(kav::PenStyle) override {}
    void moveTo(int, int) override {}
    void lineTo(int, int) override {}
    void textOut(int, int, std::string_view) override {}
    void rectangle(int, int, int, int) override {}
};

// The recording host with its drawing thrown away: the same edit boxes and
// message recording, so the difference to a recording host is the drawing.
class DiscardingHost : public kav::RecordingHost {
public:
    kav::Canvas& canvas() override { return discard; }
    DiscardingCanvas discard;
};

void setPnInputs(kav::RecordingHost& host)
{
    host.edits = {{1, "0.1"}, {2, "11.8"}, {3, "0.6"}, {4, "1e15"}, {5, "1e18"}, {6, "0.5"}};
}

void setSchottkyInputs(kav::RecordingHost& host, bool nType)
{
    host.edits = {{1, "0.1"}, {2, "0.6"}, {3, "11.8"}, {4, "1e16"}, {5, "0.5"}, {6, "1e16"}};
    host.radios = {{kav::kNTypeRadio, nType}, {kav::kPTypeRadio, !nType}};
}

// What a host keeps from one Run; cleared so every Run starts alike.
void forgetRun(kav::RecordingHost& host)
{
    host.recorder.clear();
    host.messages.clear();
    host.editsRead.clear();
}

void BM_PnRun_Recording(benchmark::State& state)
{
    kav::RecordingHost host;
    setPnInputs(host);
    for (auto _ : state) {
        kav::PnCalculation c;
        kav::RunPn(c, host);
        benchmark::DoNotOptimize(c);
        forgetRun(host);
    }
}
BENCHMARK(BM_PnRun_Recording);

void BM_PnRun_DiscardingCanvas(benchmark::State& state)
{
    DiscardingHost host;
    setPnInputs(host);
    for (auto _ : state) {
        kav::PnCalculation c;
        kav::RunPn(c, host);
        benchmark::DoNotOptimize(c);
        forgetRun(host);
    }
}
BENCHMARK(BM_PnRun_DiscardingCanvas);

void BM_SchottkyRun_Recording(benchmark::State& state)
{
    const bool nType = state.range(0) == 0;
    state.SetLabel(nType ? "n-type" : "p-type");
    kav::RecordingHost host;
    setSchottkyInputs(host, nType);
    for (auto _ : state) {
        kav::SchottkyCalculation c;
        kav::RunSchottky(c, host);
        benchmark::DoNotOptimize(c);
        forgetRun(host);
    }
}
BENCHMARK(BM_SchottkyRun_Recording)->Arg(0)->Arg(1);

// The six texts one pn Run reads.
void BM_NumberFromText(benchmark::State& state)
{
    const std::array<std::string, 6> texts{"0.1", "11.8", "0.6", "1e15", "1e18", "0.5"};
    for (auto _ : state) {
        for (const std::string& t : texts) {
            kav::Ext v = kav::numberFromText(t);
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_NumberFromText);

// The seven results one pn Run shows.
void BM_TextFromNumber(benchmark::State& state)
{
    const std::array<double, 7> values{885.089458649652, 0.884205253396256, 884.205253396256, 361.336258401306,
                                       28.9141201777669, 0.360975283118188, 360.975283118188};
    for (auto _ : state) {
        for (double v : values) {
            keep(v);
            std::string s = kav::textFromNumber(v);
            benchmark::DoNotOptimize(s);
        }
    }
    state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(BM_TextFromNumber);

// The floor: the pn formulas on doubles already read, plain arithmetic.
void BM_PnFloor_PlainDouble(benchmark::State& state)
{
    struct In {
        double area, epsr, vbi, nd, na, va;
    };
    struct Out {
        double xp0, xn0, w0, xp, xn, wbias, capacitance;
        std::int32_t bend, width, junction, biasBend, biasWidth, biasJunction;
    };
    const In defaults{0.1, 11.8, 0.6, 1e15, 1e18, 0.5};
    for (auto _ : state) {
        In in = defaults;
        benchmark::DoNotOptimize(in);
        using namespace kav::physics;
        const double eps0 = kEps0, q = kElemCharge;
        const double area = in.area * kSquareMmToSquareM, nd = in.nd * kPerCm3ToPerM3, na = in.na * kPerCm3ToPerM3, eps = in.epsr * eps0;
        Out o;
        double xp = std::sqrt(nd / ((na + nd) * na) * (2 * eps / q) * in.vbi);
        double xn = std::sqrt(na / ((na + nd) * nd) * (2 * eps / q) * in.vbi);
        o.w0 = (xn + xp) * kMToNm;
        o.xp0 = xp * kMToNm;
        o.xn0 = xn * kMToNm;
        o.bend = static_cast<std::int32_t>(in.vbi * 100);
        o.width = static_cast<std::int32_t>(0.1 * o.w0);
        o.junction = static_cast<std::int32_t>(0.1 * o.xp0);
        xp = std::sqrt(nd / ((na + nd) * na) * (2 * eps / q) * (in.vbi - in.va));
        xn = std::sqrt(na / ((na + nd) * nd) * (2 * eps / q) * (in.vbi - in.va));
        const double wbias = xn + xp;
        o.capacitance = eps / wbias * area * kFToPf;
        o.xp = xp * kMToNm;
        o.xn = xn * kMToNm;
        o.wbias = wbias * kMToNm;
        o.biasBend = static_cast<std::int32_t>((in.vbi - in.va) * 100);
        o.biasWidth = static_cast<std::int32_t>(0.1 * o.wbias);
        o.biasJunction = static_cast<std::int32_t>(0.1 * o.xp);
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_PnFloor_PlainDouble);

// The same formulas with the checked extended arithmetic the Run uses, on
// doubles already read: the floor plus the checks, without texts and drawing.
void BM_PnFormulas_Checked(benchmark::State& state)
{
    struct Reporter : kav::MathErrorReporter {
        void showMathError(const std::string&) override {}
    } reporter;
    using kav::Ext;
    using kav::toDouble;
    using kav::truncPx;
    kav::PnCalculation c;
    for (auto _ : state) {
        double area = 0.1, epsr = 11.8, vbi = 0.6, nd = 1e15, na = 1e18, va = 0.5;
        keep(area);
        keep(epsr);
        keep(vbi);
        keep(nd);
        keep(na);
        keep(va);
        c.Eps0 = kav::physics::kEps0;
        c.ElemCharge = kav::physics::kElemCharge;
        c.Area = toDouble(Ext(area) * kav::physics::kSquareMmToSquareM);
        c.EpsR = epsr;
        c.Vbi = vbi;
        c.Nd = toDouble(Ext(nd) * kav::physics::kPerCm3ToPerM3);
        c.Na = toDouble(Ext(na) * kav::physics::kPerCm3ToPerM3);
        c.Eps = toDouble(Ext(c.EpsR) * c.Eps0);
        c.Va = va;
        bool guard = kav::less(c.Va, c.Vbi);
        benchmark::DoNotOptimize(guard);
        const auto radicand = [&](double numerator, double density, Ext voltage) {
            return toDouble(Ext(numerator) / ((Ext(c.Na) + c.Nd) * density) * ((Ext(2) * c.Eps) / c.ElemCharge)
                            * voltage);
        };
        c.Xp = toDouble(kav::squareRoot(radicand(c.Nd, c.Na, Ext(c.Vbi)), reporter));
        c.Xn = toDouble(kav::squareRoot(radicand(c.Na, c.Nd, Ext(c.Vbi)), reporter));
        c.W0 = toDouble(Ext(c.Xn) + c.Xp);
        c.Xp = toDouble(Ext(c.Xp) * kav::physics::kMToNm);
        c.Xn = toDouble(Ext(c.Xn) * kav::physics::kMToNm);
        c.W0 = toDouble(Ext(c.W0) * kav::physics::kMToNm);
        c.BendPx = truncPx(Ext(c.Vbi) * 100);
        c.WidthPx = truncPx(Ext(0.1L) * c.W0);
        c.JunctionPx = truncPx(Ext(0.1L) * c.Xp);
        c.Xp = toDouble(kav::squareRoot(radicand(c.Nd, c.Na, Ext(c.Vbi) - c.Va), reporter));
        c.Xn = toDouble(kav::squareRoot(radicand(c.Na, c.Nd, Ext(c.Vbi) - c.Va), reporter));
        c.WBias = toDouble(Ext(c.Xn) + c.Xp);
        c.Capacitance = toDouble(Ext(c.Eps) / c.WBias * c.Area);
        c.Capacitance = toDouble(Ext(c.Capacitance) * kav::physics::kFToPf);
        c.Xp = toDouble(Ext(c.Xp) * kav::physics::kMToNm);
        c.Xn = toDouble(Ext(c.Xn) * kav::physics::kMToNm);
        c.WBias = toDouble(Ext(c.WBias) * kav::physics::kMToNm);
        c.BiasBendPx = truncPx((Ext(c.Vbi) - c.Va) * 100);
        c.BiasWidthPx = truncPx(Ext(0.1L) * c.WBias);
        c.BiasJunctionPx = truncPx(Ext(0.1L) * c.Xp);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_PnFormulas_Checked);

// One checked multiplication rounded to a double, the unit of the above.
void BM_CheckedMultiplyStore(benchmark::State& state)
{
    double a = 0.6;
    for (auto _ : state) {
        keep(a);
        double r = kav::toDouble(kav::Ext(a) * 100);
        keep(r);
    }
}
BENCHMARK(BM_CheckedMultiplyStore);

} // namespace
