#include "schottky/SchottkyRun.h"

#include "common/Extended.h"
#include "common/NumberText.h"
#include "common/Physics.h"
#include "common/RunHost.h"
#include "draw/Kansu.h"

namespace kav {

namespace {

// Equilibrium stage with density N: multiplies by Vbi before dividing.
void equilibriumStage(SchottkyCalculation& c, RunHost& host, double N)
{
    const double a0 = storeDouble([&] { return Ext(2) * c.Eps * c.Vbi / (Ext(c.ElemCharge) * N); });
    c.W0 = toDouble(squareRoot(a0, host));
    c.W0 = storeDouble([&] { return Ext(c.W0) * physics::kMToNm; });
    host.setEditText(7, textFromNumber(c.W0));
    c.Width0Px = storePx([&] { return Ext(0.2L) * c.W0; });
    c.Bend0Px = storePx([&] { return Ext(c.Vbi) * 50; });
    c.WidthPx = c.Width0Px;
    c.BendPx = c.Bend0Px;
}

// Bias stage with density N: divides first, then multiplies by Vbi - Va.
void biasStage(SchottkyCalculation& c, RunHost& host, double N)
{
    const double a = storeDouble([&] { return Ext(2) * c.Eps / (Ext(c.ElemCharge) * N) * (Ext(c.Vbi) - c.Va); });
    c.WBias = toDouble(squareRoot(a, host));
    c.Capacitance = storeDouble([&] { return Ext(c.Eps) / c.WBias * c.Area; });
    c.WBias = storeDouble([&] { return Ext(c.WBias) * physics::kMToNm; });
    c.Capacitance = storeDouble([&] { return Ext(c.Capacitance) * physics::kFToPf; });
    host.setEditText(8, textFromNumber(c.WBias));
    host.setEditText(9, textFromNumber(c.Capacitance));
    c.WidthPx = storePx([&] { return Ext(0.2L) * c.WBias; });
    c.BendPx = storePx([&] { return (Ext(c.Vbi) - c.Va) * 50; });
}

// Red only for a forward voltage; zero draws blue.
Color biasColor(const SchottkyCalculation& c)
{
    return less(0, c.Va) ? colors::Red : colors::Blue;
}

} // namespace

void RunSchottky(SchottkyCalculation& c, RunHost& host)
{
    Canvas& canvas = host.canvas();

    c.Eps0 = physics::kEps0;
    c.ElemCharge = physics::kElemCharge;
    c.Area = readFieldNumber(host, 1);
    c.Area = storeDouble([&] { return Ext(c.Area) * physics::kSquareMmToSquareM; });
    c.EpsR = readFieldNumber(host, 3);
    c.Vbi = readFieldNumber(host, 2);
    c.Va = readFieldNumber(host, 5);
    c.Eps = storeDouble([&] { return Ext(c.EpsR) * c.Eps0; });

    if (!less(c.Va, c.Vbi)) {
        host.showCannotComputeMessage();
        return;
    }

    if (host.isRadioChecked(kNTypeRadio)) {
        c.Nd = readFieldNumber(host, 4);
        c.Nd = storeDouble([&] { return Ext(c.Nd) * physics::kPerCm3ToPerM3; });
        equilibriumStage(c, host, c.Nd);
        DrawSchottkyFrameN(canvas);
        DrawSchottkyBandN(canvas, c);
        DrawSchottkyEdgeLine(canvas, c);
        biasStage(c, host, c.Nd);
        canvas.setPenColor(biasColor(c));
        DrawSchottkyBandN(canvas, c);
        DrawSchottkyEdgeLine(canvas, c);
    }
    if (host.isRadioChecked(kPTypeRadio)) {
        c.Na = readFieldNumber(host, 6);
        c.Na = storeDouble([&] { return Ext(c.Na) * physics::kPerCm3ToPerM3; });
        DrawSchottkyFrameP(canvas);
        equilibriumStage(c, host, c.Na);
        DrawSchottkyBandP(canvas, c);
        DrawSchottkyEdgeLine(canvas, c);
        biasStage(c, host, c.Na);
        canvas.setPenColor(biasColor(c));
        DrawSchottkyBandP(canvas, c);
        DrawSchottkyEdgeLine(canvas, c);
    }
}

} // namespace kav
