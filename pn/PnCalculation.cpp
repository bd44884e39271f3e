/*
 * Computes a pn junction's depletion widths and capacitance, first at equilibrium and then under
 * the applied voltage, and draws a picture of each. Both passes share Xp, Xn, BendPx, WidthPx and
 * JunctionPx in the record, so the first picture must be drawn before the second pass overwrites
 * them. Intermediate arithmetic runs in Ext and is rounded to double at each assignment; merging
 * steps can change the last digits.
 */
#include "pn/PnCalculation.h"

#include "common/Extended.h"
#include "common/NumberText.h"
#include "common/RunHost.h"
#include "draw/Kansu.h"

namespace kav {

namespace {

double readNumber(RunHost& host, int edit)
{
    return toDouble(numberFromText(host.editText(edit)));
}

// Radicand of a depletion width on one side, rounded to double as it is
// handed to the square root. `density` is the other side's density.
double radicand(const PnCalculation& c, double numerator, double denominatorDensity, Ext voltage)
{
    return toDouble(Ext(numerator) / ((Ext(c.Na) + c.Nd) * denominatorDensity)
                    * ((Ext(2) * c.Eps) / c.ElemCharge) * voltage);
}

} // namespace

void RunPn(PnCalculation& c, RunHost& host)
{
    Canvas& canvas = host.canvas();

    // 1-8: constants and inputs.
    c.Eps0 = 8.854e-12;
    c.ElemCharge = 1.602e-19;
    c.Area = readNumber(host, 1);
    // From mm2 to m2: 0.1 becomes 1e-7.
    c.Area = toDouble(Ext(c.Area) * 1e-6);
    c.EpsR = readNumber(host, 2);
    c.Vbi = readNumber(host, 3);
    c.Nd = readNumber(host, 4);
    // From cm-3 to m-3: 1e15 becomes 1e21.
    c.Nd = toDouble(Ext(c.Nd) * 1e6);
    c.Na = readNumber(host, 5);
    c.Na = toDouble(Ext(c.Na) * 1e6);
    c.Eps = toDouble(Ext(c.EpsR) * c.Eps0);
    c.Va = readNumber(host, 6);

    // 9: guard.
    if (!less(c.Va, c.Vbi)) {
        // Equal voltages are refused too: Vbi - Va would be 0, and the capacitance divides by the
        // resulting width.
        host.showCannotComputeMessage();
        return;
    }

    // 10-12: equilibrium widths.
    c.Xp = toDouble(squareRoot(radicand(c, c.Nd, c.Na, Ext(c.Vbi)), host));
    c.Xn = toDouble(squareRoot(radicand(c, c.Na, c.Nd, Ext(c.Vbi)), host));
    c.W0 = toDouble(Ext(c.Xn) + c.Xp);
    c.Xp = toDouble(Ext(c.Xp) * 1e9);
    c.Xn = toDouble(Ext(c.Xn) * 1e9);
    c.W0 = toDouble(Ext(c.W0) * 1e9);
    host.setEditText(7, textFromNumber(c.W0));
    host.setEditText(10, textFromNumber(c.Xp));
    host.setEditText(11, textFromNumber(c.Xn));

    // 13-15: equilibrium picture and junction.
    c.BendPx = truncPx(Ext(c.Vbi) * 100);
    c.WidthPx = truncPx(Ext(0.1L) * c.W0);
    DrawPnEquilibrium(canvas, c);
    canvas.setPenColor(colors::Green);
    c.JunctionPx = truncPx(Ext(0.1L) * c.Xp);
    DrawPnJunctionLine(canvas, c);

    // 16-19: under the applied voltage; Vbi - Va stays in the extended format.
    c.Xp = toDouble(squareRoot(radicand(c, c.Nd, c.Na, Ext(c.Vbi) - c.Va), host));
    c.Xn = toDouble(squareRoot(radicand(c, c.Na, c.Nd, Ext(c.Vbi) - c.Va), host));
    c.WBias = toDouble(Ext(c.Xn) + c.Xp);
    // WBias must still be in metres here to give farads; its scaling to nm comes later.
    c.Capacitance = toDouble(Ext(c.Eps) / c.WBias * c.Area);
    c.Capacitance = toDouble(Ext(c.Capacitance) * 1e12);
    c.Xp = toDouble(Ext(c.Xp) * 1e9);
    c.Xn = toDouble(Ext(c.Xn) * 1e9);
    c.WBias = toDouble(Ext(c.WBias) * 1e9);
    c.BiasBendPx = truncPx((Ext(c.Vbi) - c.Va) * 100);
    c.BiasWidthPx = truncPx(Ext(0.1L) * c.WBias);

    // 20-23: the biased picture, its n-side edge and junction.
    canvas.setPenColor(greaterEqual(c.Va, 0) ? colors::Red : colors::Blue);
    c.BendPx = c.BiasBendPx;
    c.WidthPx = c.BiasWidthPx;
    DrawPnBand(canvas, c);
    DrawPnDepletionEdge(canvas, c.BiasWidthPx);
    canvas.setPenColor(colors::Aqua);
    c.BiasJunctionPx = truncPx(Ext(0.1L) * c.Xp);
    c.JunctionPx = c.BiasJunctionPx;
    DrawPnJunctionLine(canvas, c);

    // 24
    host.setEditText(8, textFromNumber(c.WBias));
    // Coming last, these boxes keep their old texts if an earlier step throws, while 7, 10 and 11
    // may already be new.
    host.setEditText(9, textFromNumber(c.Capacitance));
    host.setEditText(12, textFromNumber(c.Xp));
    host.setEditText(13, textFromNumber(c.Xn));
}

} // namespace kav
