#include "pn/PnKind.h"

#include "common/Physics.h"
#include "pn/PnRun.h"

namespace kav {

namespace {

constexpr KindInput kInputs[] = {
    {"area", pn::kAreaEdit, "0.1", "mm2", "junction area", InputRole::Area, nullptr},
    {"epsr", pn::kEpsREdit, "11.8", "", "relative permittivity", InputRole::RelativePermittivity, nullptr},
    {"vbi", pn::kVbiEdit, "0.6", "V", "diffusion potential", InputRole::DiffusionPotential, nullptr},
    {"nd", pn::kNdEdit, "1e15", "cm-3", "donor density", InputRole::DonorDensity, nullptr},
    {"na", pn::kNaEdit, "1e18", "cm-3", "acceptor density", InputRole::AcceptorDensity, nullptr},
    {"va", pn::kVaEdit, "0.5", "V", "applied voltage, positive = forward", InputRole::AppliedVoltage, nullptr},
};

// Equilibrium rows come before biased ones, so row order differs from box order: wbias_nm is box 8
// but follows box 11.
constexpr KindResult kResults[] = {
    {"w0_nm", pn::kW0Edit, "total depletion width, equilibrium", "nm", ResultRole::Plain},
    {"xp0_nm", pn::kXp0Edit, "p-side depletion width, equilibrium", "nm", ResultRole::Plain},
    {"xn0_nm", pn::kXn0Edit, "n-side depletion width, equilibrium", "nm", ResultRole::Plain},
    {"wbias_nm", pn::kWBiasEdit, "total depletion width, applied voltage", "nm", ResultRole::BiasWidth},
    {"capacitance_pF", pn::kCapacitanceEdit, "capacitance, applied voltage", "pF", ResultRole::BiasCapacitance},
    {"xp_bias_nm", pn::kXpBiasEdit, "p-side depletion width, applied voltage", "nm", ResultRole::BiasSideWidth},
    {"xn_bias_nm", pn::kXnBiasEdit, "n-side depletion width, applied voltage", "nm", ResultRole::BiasSideWidth},
};

// After a complete Run, BendPx, WidthPx and JunctionPx equal their Bias counterparts, because the
// second picture reuses them.
constexpr PixelField kPixels[] = {
    {"BendPx", readPixel<PnCalculation, &PnCalculation::BendPx>},
    {"WidthPx", readPixel<PnCalculation, &PnCalculation::WidthPx>},
    {"BiasBendPx", readPixel<PnCalculation, &PnCalculation::BiasBendPx>},
    {"BiasWidthPx", readPixel<PnCalculation, &PnCalculation::BiasWidthPx>},
    {"JunctionPx", readPixel<PnCalculation, &PnCalculation::JunctionPx>},
    {"BiasJunctionPx", readPixel<PnCalculation, &PnCalculation::BiasJunctionPx>},
};

void layersOf(const PnCalculation& c, const KindType*, std::vector<depletion::Layer>& layers)
{
    pnLayers(c, layers);
}

void run(std::span<const std::string> texts, const KindType* type, RunHost& host, RunOutcome& outcome)
{
    runOnRecord<PnCalculation>(RunPn, kInputs, kPixels, texts, type, host, outcome, layersOf);
}

constexpr DiodeKind kKind{
    .name = "pn",
    .title = "pn junction",
    .inputs = kInputs,
    .results = kResults,
    .pixels = kPixels,
    .run = run,
    .shape = &depletion::pnJunction,
    .zeroVolts = ZeroVolts::Forward, // the window draws 0 V in red
};

} // namespace

const DiodeKind& pnKind()
{
    return kKind;
}

void pnLayers(const PnCalculation& c, std::vector<depletion::Layer>& layers)
{
    const auto m = [](double nm) { return nm / physics::kMToNm; };
    layers.push_back(depletion::pnLayer(c.ElemCharge, c.Eps, c.Na, c.Nd, c.Vbi, m(c.W0), m(c.Xp0), m(c.Xn0)));
    layers.push_back(depletion::pnLayer(c.ElemCharge, c.Eps, c.Na, c.Nd, c.Vbi - c.Va, m(c.WBias), m(c.Xp), m(c.Xn)));
}

} // namespace kav
