#include "pn/PnRun.h"

#include "common/Extended.h"
#include "common/NumberText.h"
#include "common/Physics.h"
#include "common/RunHost.h"
#include "draw/Kansu.h"

namespace kav {

namespace {

// Radicand of a depletion width on one side, rounded to double as it is
// handed to the square root: (numerator / ((Na + Nd) * density)) *
// ((2 * Eps) / q) * V, where V is Vbi or, under bias, Vbi - Va formed in the
// extended format.
double radicand(const PnCalculation& c, double numerator, double density, bool biased)
{
    return storeDouble([&] {
        const Ext voltage = biased ? Ext(c.Vbi) - c.Va : Ext(c.Vbi);
        return Ext(numerator) / ((Ext(c.Na) + c.Nd) * density) * ((Ext(2) * c.Eps) / c.ElemCharge) * voltage;
    });
}

} // namespace

void RunPn(PnCalculation& c, RunHost& host)
{
    Canvas& canvas = host.canvas();

    // 1-8: constants and inputs.
    c.Eps0 = physics::kEps0;
    c.ElemCharge = physics::kElemCharge;
    c.Area = readFieldNumber(host, 1);
    c.Area = storeDouble([&] { return Ext(c.Area) * physics::kSquareMmToSquareM; });
    c.EpsR = readFieldNumber(host, 2);
    c.Vbi = readFieldNumber(host, 3);
    c.Nd = readFieldNumber(host, 4);
    c.Nd = storeDouble([&] { return Ext(c.Nd) * physics::kPerCm3ToPerM3; });
    c.Na = readFieldNumber(host, 5);
    c.Na = storeDouble([&] { return Ext(c.Na) * physics::kPerCm3ToPerM3; });
    c.Eps = storeDouble([&] { return Ext(c.EpsR) * c.Eps0; });
    c.Va = readFieldNumber(host, 6);

    // 9: guard.
    if (!less(c.Va, c.Vbi)) {
        host.showCannotComputeMessage();
        return;
    }

    // 10-12: equilibrium widths.
    c.Xp = toDouble(squareRoot(radicand(c, c.Nd, c.Na, false), host));
    c.Xn = toDouble(squareRoot(radicand(c, c.Na, c.Nd, false), host));
    c.W0 = storeDouble([&] { return Ext(c.Xn) + c.Xp; });
    c.Xp = storeDouble([&] { return Ext(c.Xp) * physics::kMToNm; });
    c.Xn = storeDouble([&] { return Ext(c.Xn) * physics::kMToNm; });
    c.W0 = storeDouble([&] { return Ext(c.W0) * physics::kMToNm; });
    host.setEditText(7, textFromNumber(c.W0));
    host.setEditText(10, textFromNumber(c.Xp));
    host.setEditText(11, textFromNumber(c.Xn));

    // 13-15: equilibrium picture and junction.
    c.BendPx = storePx([&] { return Ext(c.Vbi) * 100; });
    c.WidthPx = storePx([&] { return Ext(0.1L) * c.W0; });
    DrawPnEquilibrium(canvas, c);
    canvas.setPenColor(colors::Green);
    c.JunctionPx = storePx([&] { return Ext(0.1L) * c.Xp; });
    DrawPnJunctionLine(canvas, c);

    // 16-19: under the applied voltage; Vbi - Va stays in the extended format.
    c.Xp = toDouble(squareRoot(radicand(c, c.Nd, c.Na, true), host));
    c.Xn = toDouble(squareRoot(radicand(c, c.Na, c.Nd, true), host));
    c.WBias = storeDouble([&] { return Ext(c.Xn) + c.Xp; });
    c.Capacitance = storeDouble([&] { return Ext(c.Eps) / c.WBias * c.Area; });
    c.Capacitance = storeDouble([&] { return Ext(c.Capacitance) * physics::kFToPf; });
    c.Xp = storeDouble([&] { return Ext(c.Xp) * physics::kMToNm; });
    c.Xn = storeDouble([&] { return Ext(c.Xn) * physics::kMToNm; });
    c.WBias = storeDouble([&] { return Ext(c.WBias) * physics::kMToNm; });
    c.BiasBendPx = storePx([&] { return (Ext(c.Vbi) - c.Va) * 100; });
    c.BiasWidthPx = storePx([&] { return Ext(0.1L) * c.WBias; });

    // 20-23: the biased picture, its n-side edge and junction.
    canvas.setPenColor(greaterEqual(c.Va, 0) ? colors::Red : colors::Blue);
    c.BendPx = c.BiasBendPx;
    c.WidthPx = c.BiasWidthPx;
    DrawPnBand(canvas, c);
    DrawPnDepletionEdge(canvas, c.BiasWidthPx);
    canvas.setPenColor(colors::Aqua);
    c.BiasJunctionPx = storePx([&] { return Ext(0.1L) * c.Xp; });
    c.JunctionPx = c.BiasJunctionPx;
    DrawPnJunctionLine(canvas, c);

    // 24
    host.setEditText(8, textFromNumber(c.WBias));
    host.setEditText(9, textFromNumber(c.Capacitance));
    host.setEditText(12, textFromNumber(c.Xp));
    host.setEditText(13, textFromNumber(c.Xn));
}

} // namespace kav
