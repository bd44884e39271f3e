#include "graded/GradedKind.h"

#include "common/NumberText.h"
#include "common/Physics.h"
#include "common/Semiconductor.h"
#include "graded/GradedJunction.h"
#include "graded/GradedRun.h"

#include <cstdio>

namespace kav {

namespace {

constexpr KindInput kInputs[] = {
    {"area", graded::kAreaEdit, "0.1", "mm2", "junction area", InputRole::Area, nullptr},
    {"epsr", graded::kEpsREdit, "11.8", "", "relative permittivity", InputRole::RelativePermittivity, nullptr},
    {"gradient", graded::kGradientEdit, "1e20", "cm-4", "doping gradient a", InputRole::Plain, nullptr},
    {"vbi", graded::kVbiEdit, graded::kSolveVbi, "V", "diffusion potential, or auto: solved self-consistently",
     InputRole::DiffusionPotential, nullptr, true},
    {"va", graded::kVaEdit, "0", "V", "applied voltage, positive = forward", InputRole::AppliedVoltage, nullptr},
    {"temperature", graded::kTemperatureEdit, "300", "K", "temperature, for --vbi auto", InputRole::Temperature,
     nullptr},
    {"material", graded::kMaterialEdit, "si", "", "semiconductor material, si, ge or gaas, for --vbi auto",
     InputRole::Material, nullptr, true},
    {"ni-model", graded::kNiModelEdit, "default", "", "ni at 300 K, by source or in cm-3, for --vbi auto",
     InputRole::Plain, nullptr, true},
};

constexpr KindResult kResults[] = {
    {"vbi_V", graded::kVbiResultEdit, "diffusion potential", "V", ResultRole::Plain},
    {"ni_cm3", graded::kNiResultEdit, "intrinsic density ni(T), vbi auto", "cm-3", ResultRole::Plain},
    {"w0_nm", graded::kW0Edit, "depletion width, equilibrium", "nm", ResultRole::Plain},
    {"wbias_nm", graded::kWBiasEdit, "depletion width, applied voltage", "nm", ResultRole::BiasWidth},
    {"capacitance_pF", graded::kCapacitanceEdit, "capacitance, applied voltage", "pF", ResultRole::BiasCapacitance},
};

// A parameter as the help shows it: 9.65e+09, 0.000473.
std::string shortText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The help's paragraph, one line to be wrapped: the closed forms, the
// iteration, nᵢ(T) with its parameters and the constants.
std::string notes()
{
    std::string varshni, models;
    for (const semiconductor::Material& m : semiconductor::materials()) {
        varshni += std::string(varshni.empty() ? "" : "; ") + m.label + " " + shortText(m.eg0) + " eV, "
                   + shortText(m.alpha) + " eV/K, " + shortText(m.beta) + " K";
        models += std::string(models.empty() ? "" : "; ") + m.name + ":";
        for (std::size_t i = 0; i < m.niModels.size(); ++i)
            models += (i ? ", " : " ") + std::string(m.niModels[i].name) + " " + shortText(m.niModels[i].ni300)
                      + (i == 0 ? " (default)" : "");
    }
    return "W = (12 eps (Vbi - Va) / (q a))^(1/3), C = eps A / W, Emax = q a W^2 / (8 eps), charge per area "
           "q a W^2 / 8 on each side; no band diagram. With --vbi auto, Vbi = (2 kT/q) ln(a W0 / (2 ni)), W0 the "
           "width at Vbi, is solved by fixed-point iteration from 1 V until a step changes it by at most 2^-50 of "
           "it: an error after "
           + std::to_string(graded::kMaxIterations)
           + " steps, or when a W0 / 2 is not above ni (no solution). ni(T) = ni(300) (T/300)^(3/2) "
             "exp(-(Eg(T) / (kT/q) - Eg(300) / (kT/q at 300 K)) / 2), Eg(T) = Eg(0) - alpha T^2 / (T + beta) "
             "(Varshni: "
           + varshni + "), T from " + shortText(semiconductor::kMinTemperature) + " to "
           + shortText(semiconductor::kMaxTemperature) + " K; ni(300) in cm-3 by --ni-model (" + models
           + ") or a number. Constants: eps0 = 8.854e-12 F/m, q = 1.602e-19 C, k = 1.380649e-23 J/K.";
}

void layersOf(const GradedCalculation& c, const KindType*, std::vector<depletion::Layer>& layers)
{
    gradedLayers(c, layers);
}

void run(std::span<const std::string> texts, const KindType* type, RunHost& host, RunOutcome& outcome)
{
    runOnRecord<GradedCalculation>(RunGraded, kInputs, {}, texts, type, host, outcome, layersOf);
}

constexpr DiodeKind kKind{
    .name = "graded",
    .title = "linearly graded junction",
    .inputs = kInputs,
    .results = kResults,
    .run = run,
    .shape = &depletion::gradedJunction,
    .law = gradedLaw,
    .drawsDiagram = false,
    .zeroVolts = ZeroVolts::Forward, // a pn junction's, in its profiles
    .notes = notes,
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
