#include "pn/PnRun.h"

#include "pn/PnKind.h"

#include "common/Extended.h"
#include "common/Physics.h"
#include "common/RunHost.h"
#include "common/RunSteps.h"
#include "common/StagedHost.h"
#include "draw/Kansu.h"

namespace kav {

namespace {

// Radicand of a depletion width on one side, rounded to double as it is
// handed to the square root: (numerator / ((Na + Nd) * density)) *
// ((2 * Eps) / q) * V, where V is Vbi or, under bias, Vbi - Va formed in the
// extended format.
double radicand(const PnCalculation& c, double numerator, double density, bool biased)
{
    const Ext voltage = biased ? Ext(c.Vbi) - c.Va : Ext(c.Vbi);
    return toDouble(Ext(numerator) / ((Ext(c.Na) + c.Nd) * density) * ((Ext(2) * c.Eps) / c.ElemCharge) * voltage);
}

} // namespace

// The Run in stages, each checked for faults once at its end (StagedHost);
// the drawing steps come between them.
void RunPn(PnCalculation& c, RunHost& window)
{
    StagedHost host(window);
    Canvas& canvas = host.canvas();

    // 1-8: constants and inputs.
    host.stage(c, [&] {
        steps::constantsAndArea(c, host, pn::kAreaEdit);
        c.EpsR = host.readNumber(pn::kEpsREdit);
        c.Vbi = host.readNumber(pn::kVbiEdit);
        steps::density(c, &PnCalculation::Nd, host, pn::kNdEdit);
        steps::density(c, &PnCalculation::Na, host, pn::kNaEdit);
        steps::permittivity(c);
        c.Va = host.readNumber(pn::kVaEdit);
    });

    // 9: guard.
    if (!less(c.Va, c.Vbi)) {
        host.showCannotComputeMessage();
        return;
    }

    // 10-13: equilibrium widths, their texts and the picture's pixels.
    host.stage(c, [&] {
        c.Xp = toDouble(squareRoot(radicand(c, c.Nd, c.Na, false), host));
        c.Xn = toDouble(squareRoot(radicand(c, c.Na, c.Nd, false), host));
        c.W0 = toDouble(Ext(c.Xn) + c.Xp);
        c.Xp = toDouble(Ext(c.Xp) * physics::kMToNm);
        c.Xn = toDouble(Ext(c.Xn) * physics::kMToNm);
        c.W0 = toDouble(Ext(c.W0) * physics::kMToNm);
        c.Xp0 = c.Xp;
        c.Xn0 = c.Xn;
        host.showNumber(pn::kW0Edit, c.W0);
        host.showNumber(pn::kXp0Edit, c.Xp);
        host.showNumber(pn::kXn0Edit, c.Xn);
        c.BendPx = truncPx(Ext(c.Vbi) * 100);
        c.WidthPx = truncPx(kExtTenth * c.W0);
    });

    // 14-15: equilibrium picture and junction.
    DrawPnEquilibrium(canvas, c);
    canvas.setPenColor(colors::Green);
    host.stage(c, [&] { c.JunctionPx = truncPx(kExtTenth * c.Xp); });
    DrawPnJunctionLine(canvas, c);

    // 16-19: under the applied voltage; Vbi - Va stays in the extended format.
    host.stage(c, [&] {
        c.Xp = toDouble(squareRoot(radicand(c, c.Nd, c.Na, true), host));
        c.Xn = toDouble(squareRoot(radicand(c, c.Na, c.Nd, true), host));
        c.WBias = toDouble(Ext(c.Xn) + c.Xp);
        c.Capacitance = toDouble(Ext(c.Eps) / c.WBias * c.Area);
        c.Capacitance = toDouble(Ext(c.Capacitance) * physics::kFToPf);
        c.Xp = toDouble(Ext(c.Xp) * physics::kMToNm);
        c.Xn = toDouble(Ext(c.Xn) * physics::kMToNm);
        c.WBias = toDouble(Ext(c.WBias) * physics::kMToNm);
        c.BiasBendPx = truncPx((Ext(c.Vbi) - c.Va) * 100);
        c.BiasWidthPx = truncPx(kExtTenth * c.WBias);
    });

    // 20-23: the biased picture, its n-side edge and junction.
    canvas.setPenColor(pnKind().biasColor(c.Va));
    c.BendPx = c.BiasBendPx;
    c.WidthPx = c.BiasWidthPx;
    DrawPnBand(canvas, c);
    DrawPnDepletionEdge(canvas, c.BiasWidthPx);
    canvas.setPenColor(colors::Aqua);
    host.stage(c, [&] {
        c.BiasJunctionPx = truncPx(kExtTenth * c.Xp);
        c.JunctionPx = c.BiasJunctionPx;
    });
    DrawPnJunctionLine(canvas, c);

    // 24
    host.showNumber(pn::kWBiasEdit, c.WBias);
    host.showNumber(pn::kCapacitanceEdit, c.Capacitance);
    host.showNumber(pn::kXpBiasEdit, c.Xp);
    host.showNumber(pn::kXnBiasEdit, c.Xn);
}

} // namespace kav
