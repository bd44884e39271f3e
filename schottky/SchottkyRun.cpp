#include "schottky/SchottkyRun.h"

#include "schottky/SchottkyKind.h"

#include "common/Extended.h"
#include "common/Physics.h"
#include "common/RunHost.h"
#include "common/RunSteps.h"
#include "common/StagedHost.h"
#include "draw/Kansu.h"

namespace kav {

namespace {

// Equilibrium stage with density N: multiplies by Vbi before dividing.
void equilibriumStage(SchottkyCalculation& c, StagedHost& host, double N)
{
    const double a0 = toDouble(Ext(2) * c.Eps * c.Vbi / (Ext(c.ElemCharge) * N));
    c.W0 = toDouble(squareRoot(a0, host));
    c.W0 = toDouble(Ext(c.W0) * physics::kMToNm);
    host.showNumber(schottky::kW0Edit, c.W0);
    c.Width0Px = truncPx(kExtFifth * c.W0);
    c.Bend0Px = truncPx(Ext(c.Vbi) * 50);
    c.WidthPx = c.Width0Px;
    c.BendPx = c.Bend0Px;
}

// Bias stage with density N: divides first, then multiplies by Vbi - Va.
void biasStage(SchottkyCalculation& c, StagedHost& host, double N)
{
    const double a = toDouble(Ext(2) * c.Eps / (Ext(c.ElemCharge) * N) * (Ext(c.Vbi) - c.Va));
    c.WBias = toDouble(squareRoot(a, host));
    c.Capacitance = toDouble(Ext(c.Eps) / c.WBias * c.Area);
    c.WBias = toDouble(Ext(c.WBias) * physics::kMToNm);
    c.Capacitance = toDouble(Ext(c.Capacitance) * physics::kFToPf);
    host.showNumber(schottky::kWBiasEdit, c.WBias);
    host.showNumber(schottky::kCapacitanceEdit, c.Capacitance);
    c.WidthPx = truncPx(kExtFifth * c.WBias);
    c.BendPx = truncPx((Ext(c.Vbi) - c.Va) * 50);
}

// One semiconductor type's branch. The p-type branch draws its reference
// frame between the density read and the equilibrium stage, the n-type
// branch after the equilibrium stage.
struct Branch {
    double SchottkyCalculation::*density;
    int edit;
    bool frameFirst;
    void (*frame)(Canvas&);
    void (*band)(Canvas&, const SchottkyCalculation&);
};

constexpr Branch kNType{&SchottkyCalculation::Nd, schottky::kNdEdit, false, DrawSchottkyFrameN, DrawSchottkyBandN};
constexpr Branch kPType{&SchottkyCalculation::Na, schottky::kNaEdit, true, DrawSchottkyFrameP, DrawSchottkyBandP};

void runBranch(SchottkyCalculation& c, StagedHost& host, Canvas& canvas, const Branch& b)
{
    if (b.frameFirst) {
        host.stage(c, [&] { steps::density(c, b.density, host, b.edit); });
        b.frame(canvas);
        host.stage(c, [&] { equilibriumStage(c, host, c.*b.density); });
    } else {
        host.stage(c, [&] {
            steps::density(c, b.density, host, b.edit);
            equilibriumStage(c, host, c.*b.density);
        });
        b.frame(canvas);
    }
    b.band(canvas, c);
    DrawSchottkyEdgeLine(canvas, c);
    host.stage(c, [&] { biasStage(c, host, c.*b.density); });
    canvas.setPenColor(schottkyKind().biasColor(c.Va));
    b.band(canvas, c);
    DrawSchottkyEdgeLine(canvas, c);
}

} // namespace

// The Run in stages, each checked for faults once at its end (StagedHost);
// the drawing steps come between them.
void RunSchottky(SchottkyCalculation& c, RunHost& window)
{
    StagedHost host(window);
    Canvas& canvas = host.canvas();

    host.stage(c, [&] {
        steps::constantsAndArea(c, host, schottky::kAreaEdit);
        c.EpsR = host.readNumber(schottky::kEpsREdit);
        c.Vbi = host.readNumber(schottky::kVbiEdit);
        c.Va = host.readNumber(schottky::kVaEdit);
        steps::permittivity(c);
    });

    if (!less(c.Va, c.Vbi)) {
        host.showCannotComputeMessage();
        return;
    }

    if (host.isRadioChecked(schottky::kNTypeRadio))
        runBranch(c, host, canvas, kNType);
    if (host.isRadioChecked(schottky::kPTypeRadio))
        runBranch(c, host, canvas, kPType);
}

} // namespace kav
