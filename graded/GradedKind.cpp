#include "graded/GradedKind.h"

#include "common/Physics.h"
#include "graded/GradedJunction.h"
#include "graded/GradedRun.h"

namespace kav {

namespace {

constexpr KindInput kInputs[] = {
    {"area", graded::kAreaEdit, "0.1", "mm2", "junction area", InputRole::Area, nullptr},
    {"epsr", graded::kEpsREdit, "11.8", "", "relative permittivity", InputRole::RelativePermittivity, nullptr},
    {"gradient", graded::kGradientEdit, "1e20", "cm-4", "doping gradient a", InputRole::Plain, nullptr},
    {"vbi", graded::kVbiEdit, graded::kSolveVbi, "V",
     "diffusion potential; auto: solved self-consistently from the gradient, nᵢ(T) and T", InputRole::Plain, nullptr},
    {"va", graded::kVaEdit, "0", "V", "applied voltage, positive = forward", InputRole::AppliedVoltage, nullptr},
    {"temperature", graded::kTemperatureEdit, "300", "K", "temperature, for --vbi auto", InputRole::Plain, nullptr},
    {"material", graded::kMaterialEdit, "si", "", "si, ge or gaas, for --vbi auto", InputRole::Plain, nullptr},
    {"ni-model", graded::kNiModelEdit, "default", "",
     "nᵢ at 300 K for --vbi auto: default (the material's first), a source's name or a density in cm-3",
     InputRole::Plain, nullptr},
};

constexpr KindResult kResults[] = {
    {"vbi_V", graded::kVbiResultEdit, "diffusion potential", "V", ResultRole::Plain},
    {"ni_cm3", graded::kNiResultEdit, "intrinsic density at T (vbi auto)", "cm-3", ResultRole::Plain},
    {"w0_nm", graded::kW0Edit, "depletion width, equilibrium", "nm", ResultRole::Plain},
    {"wbias_nm", graded::kWBiasEdit, "depletion width, applied voltage", "nm", ResultRole::BiasWidth},
    {"capacitance_pF", graded::kCapacitanceEdit, "capacitance, applied voltage", "pF", ResultRole::BiasCapacitance},
};

void layersOf(const GradedCalculation& c, const KindType*, std::vector<depletion::Layer>& layers)
{
    gradedLayers(c, layers);
}

void run(std::span<const std::string> texts, const KindType* type, RunHost& host, RunOutcome& outcome)
{
    runOnRecord<GradedCalculation>(RunGraded, kInputs, {}, texts, type, host, outcome, layersOf);
}

constexpr DiodeKind kKind{
    "graded", "linearly graded junction", {}, kInputs, kResults, {}, run, &depletion::gradedJunction, gradedLaw, false,
};

} // namespace

const DiodeKind& gradedKind()
{
    return kKind;
}

void gradedLayers(const GradedCalculation& c, std::vector<depletion::Layer>& layers)
{
    layers.push_back(depletion::gradedLayer(c.ElemCharge, c.Eps, c.Gradient, c.Vbi, c.W0 / physics::kMToNm));
    layers.push_back(depletion::gradedLayer(c.ElemCharge, c.Eps, c.Gradient, c.Vbi - c.Va, c.WBias / physics::kMToNm));
}

} // namespace kav
