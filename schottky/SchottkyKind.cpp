#include "schottky/SchottkyKind.h"

#include "common/Physics.h"
#include "schottky/SchottkyRun.h"

namespace kav {

namespace {

// RunSchottky asks its host about these same two radio numbers to choose a branch.
constexpr KindType kTypes[] = {
    {"n", "n-type", schottky::kNTypeRadio},
    {"p", "p-type", schottky::kPTypeRadio},
};

constexpr KindInput kInputs[] = {
    {"area", schottky::kAreaEdit, "0.1", "mm2", "electrode area", InputRole::Area, nullptr},
    {"vbi", schottky::kVbiEdit, "0.6", "V", "diffusion potential", InputRole::DiffusionPotential, nullptr},
    {"epsr", schottky::kEpsREdit, "11.8", "", "relative permittivity", InputRole::RelativePermittivity, nullptr},
    {"nd", schottky::kNdEdit, "1e16", "cm-3", "donor density", InputRole::DonorDensity, "n"},
    {"va", schottky::kVaEdit, "0.5", "V", "applied voltage, positive = forward", InputRole::AppliedVoltage, nullptr},
    {"na", schottky::kNaEdit, "1e16", "cm-3", "acceptor density", InputRole::AcceptorDensity, "p"},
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

void layersOf(const SchottkyCalculation& c, const KindType* type, std::vector<depletion::Layer>& layers)
{
    schottkyLayers(c, type->radio == schottky::kNTypeRadio, layers);
}

void run(std::span<const std::string> texts, const KindType* type, RunHost& host, RunOutcome& outcome)
{
    runOnRecord<SchottkyCalculation>(RunSchottky, kInputs, kPixels, texts, type, host, outcome, layersOf);
}

constexpr DiodeKind kKind{
    .name = "schottky",
    .title = "Schottky junction",
    .types = kTypes,
    .inputs = kInputs,
    .results = kResults,
    .pixels = kPixels,
    .run = run,
    .shape = &depletion::schottkyJunction,
    .zeroVolts = ZeroVolts::Reverse, // the window draws 0 V in blue
};

} // namespace

const DiodeKind& schottkyKind()
{
    return kKind;
}

void schottkyLayers(const SchottkyCalculation& c, bool nType, std::vector<depletion::Layer>& layers)
{
    const double density = nType ? c.Nd : c.Na;
    layers.push_back(depletion::schottkyLayer(c.ElemCharge, c.Eps, nType, density, c.Vbi, c.W0 / physics::kMToNm));
    layers.push_back(
        depletion::schottkyLayer(c.ElemCharge, c.Eps, nType, density, c.Vbi - c.Va, c.WBias / physics::kMToNm));
}

} // namespace kav
