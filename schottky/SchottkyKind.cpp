/*
 * Describes the Schottky calculation as constant tables joined in one DiodeKind, with run()
 * passing RunSchottky and the tables to runOnRecord. Unlike the pn tables, these include
 * semiconductor types, which decide the density that applies.
 */
#include "schottky/SchottkyKind.h"

#include "schottky/SchottkyRun.h"

namespace kav {

namespace {

// RunSchottky asks its host about these same two radio numbers to choose a branch.
constexpr KindType kTypes[] = {
    {"n", "n-type", schottky::kNTypeRadio},
    {"p", "p-type", schottky::kPTypeRadio},
};

// The last entry ties a row to a type's key: "n" uses nd and "p" uses na, while nullptr rows serve
// both. The keys must match those in kTypes.
constexpr KindInput kInputs[] = {
    {"area", schottky::kAreaEdit, "0.1", "mm2", "electrode area", InputRole::Area, nullptr},
    {"vbi", schottky::kVbiEdit, "0.6", "V", "diffusion potential", InputRole::Plain, nullptr},
    {"epsr", schottky::kEpsREdit, "11.8", "", "relative permittivity", InputRole::RelativePermittivity, nullptr},
    {"nd", schottky::kNdEdit, "1e16", "cm-3", "donor density", InputRole::Plain, "n"},
    {"va", schottky::kVaEdit, "0.5", "V", "applied voltage, positive = forward", InputRole::AppliedVoltage, nullptr},
    {"na", schottky::kNaEdit, "1e16", "cm-3", "acceptor density", InputRole::Plain, "p"},
};

constexpr KindResult kResults[] = {
    {"w0_nm", schottky::kW0Edit, "depletion width, equilibrium", "nm", ResultRole::Plain},
    {"wbias_nm", schottky::kWBiasEdit, "depletion width, applied voltage", "nm", ResultRole::BiasWidth},
    {"capacitance_pF", schottky::kCapacitanceEdit, "capacitance, applied voltage", "pF", ResultRole::BiasCapacitance},
};

// Width0Px and Bend0Px keep the equilibrium pixels; WidthPx and BendPx start as copies and are
// overwritten by the bias stage. With Vbi = 1 and Va = 0.5, Bend0Px is 50 and BendPx ends at 25.
constexpr PixelField kPixels[] = {
    {"Width0Px", readPixel<SchottkyCalculation, &SchottkyCalculation::Width0Px>},
    {"Bend0Px", readPixel<SchottkyCalculation, &SchottkyCalculation::Bend0Px>},
    {"WidthPx", readPixel<SchottkyCalculation, &SchottkyCalculation::WidthPx>},
    {"BendPx", readPixel<SchottkyCalculation, &SchottkyCalculation::BendPx>},
};

void run(std::span<const std::string> texts, const KindType* type, RunHost& host, std::vector<std::int32_t>& pixels)
{
    runOnRecord<SchottkyCalculation>(RunSchottky, kInputs, kPixels, texts, type, host, pixels);
}

constexpr DiodeKind kKind{"schottky", "Schottky junction", kTypes, kInputs, kResults, kPixels, run};

} // namespace

const DiodeKind& schottkyKind()
{
    return kKind;
}

} // namespace kav
