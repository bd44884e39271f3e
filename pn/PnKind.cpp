/*
 * Describes the pn calculation as constant tables joined in one DiodeKind, which pnKind() returns
 * by reference. run() hands RunPn, the input table and the pixel table to runOnRecord with a
 * PnCalculation as the record.
 */
#include "pn/PnKind.h"

#include "pn/PnRun.h"

namespace kav {

namespace {

// Values are in the units of the edit boxes, since RunPn converts them itself. The applied voltage
// of 0.5 stays below the potential of 0.6, as its guard requires.
constexpr KindInput kInputs[] = {
    {"area", pn::kAreaEdit, "0.1", "mm2", "junction area", InputRole::Area, nullptr},
    {"epsr", pn::kEpsREdit, "11.8", "", "relative permittivity", InputRole::RelativePermittivity, nullptr},
    {"vbi", pn::kVbiEdit, "0.6", "V", "diffusion potential", InputRole::Plain, nullptr},
    {"nd", pn::kNdEdit, "1e15", "cm-3", "donor density", InputRole::Plain, nullptr},
    {"na", pn::kNaEdit, "1e18", "cm-3", "acceptor density", InputRole::Plain, nullptr},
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

void run(std::span<const std::string> texts, const KindType* type, RunHost& host, std::vector<std::int32_t>& pixels)
{
    runOnRecord<PnCalculation>(RunPn, kInputs, kPixels, texts, type, host, pixels);
}

// The empty braces are the type list: with no types to choose from, each input row ends in
// nullptr.
constexpr DiodeKind kKind{"pn", "pn junction", {}, kInputs, kResults, kPixels, run};

} // namespace

const DiodeKind& pnKind()
{
    return kKind;
}

} // namespace kav
