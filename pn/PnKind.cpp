#include "pn/PnKind.h"

#include "pn/PnRun.h"

namespace kav {

namespace {

constexpr KindInput kInputs[] = {
    {"area", 1, "0.1", "mm2", "junction area", InputRole::Area, nullptr},
    {"epsr", 2, "11.8", "", "relative permittivity", InputRole::RelativePermittivity, nullptr},
    {"vbi", 3, "0.6", "V", "diffusion potential", InputRole::Plain, nullptr},
    {"nd", 4, "1e15", "cm-3", "donor density", InputRole::Plain, nullptr},
    {"na", 5, "1e18", "cm-3", "acceptor density", InputRole::Plain, nullptr},
    {"va", 6, "0.5", "V", "applied voltage, positive = forward", InputRole::AppliedVoltage, nullptr},
};

constexpr KindResult kResults[] = {
    {"w0_nm", 7, "total depletion width, equilibrium", "nm", ResultRole::Plain},
    {"xp0_nm", 10, "p-side depletion width, equilibrium", "nm", ResultRole::Plain},
    {"xn0_nm", 11, "n-side depletion width, equilibrium", "nm", ResultRole::Plain},
    {"wbias_nm", 8, "total depletion width, applied voltage", "nm", ResultRole::BiasWidth},
    {"capacitance_pF", 9, "capacitance, applied voltage", "pF", ResultRole::BiasCapacitance},
    {"xp_bias_nm", 12, "p-side depletion width, applied voltage", "nm", ResultRole::BiasSideWidth},
    {"xn_bias_nm", 13, "n-side depletion width, applied voltage", "nm", ResultRole::BiasSideWidth},
};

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

constexpr DiodeKind kKind{"pn", "pn junction", {}, kInputs, kResults, kPixels, run};

} // namespace

const DiodeKind& pnKind()
{
    return kKind;
}

} // namespace kav
