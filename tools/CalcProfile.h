#pragma once

// `profile pn|schottky`: one Run, then the charge density, the field, the
// potential and the band edges across its two depletion layers (equilibrium
// and applied voltage) on one grid that holds the junction and every layer
// edge exactly, as CSV or JSON, and the stacked plots of the four.

#include "common/Depletion.h"
#include "common/Semiconductor.h"
#include "tools/CalcAnnex.h"
#include "tools/CalcRun.h"
#include "tools/ImageModule.h"

#include <optional>
#include <string>
#include <vector>

namespace kav::calc {

struct CommandLine;

inline constexpr std::size_t kDefaultProfilePoints = 201;

// --points N, --range A:B (nm) as typed.
struct ProfileRequest {
    std::optional<std::string> points, range;
};

// The grid the texts ask for (range in m, both zero for the default one), or
// a usage error's text in `error`.
depletion::ProfileOptions profileOptions(const ProfileRequest& request, std::string& error);

// What the outputs show: the Run's layers sampled, with what they were
// sampled for.
struct ProfileTable {
    const DiodeKind* kind = nullptr;
    const KindType* type = nullptr;
    std::vector<depletion::Layer> layers; // equilibrium, applied voltage
    double va = 0;                        // V, the applied voltage of the Run
    std::string material;                 // the band gap's: "Si"
    double temperature = 0, bandGap = 0;  // K, eV
    depletion::Profile profile;
    std::vector<Annex> annexes; // the diffusion potential from the doping, when computed
};

// The table of a computed Run of `request` (its layers and applied voltage)
// on the grid `options` asks for, the band gap that of `conditions` (a
// custom material needs only Eg(0) for it). Throws
// semiconductor::SemiconductorError for a temperature or gap that cannot be.
ProfileTable profileTable(const Request& request, const Result& result, const semiconductor::Conditions& conditions,
                          depletion::ProfileOptions options);

// Columns: x_nm, then for each layer ("0", "_bias") rho, field, potential,
// ec, ev in C/cm³, V/cm, V, eV, eV; the values as the number display shows
// them. CSV ends with "# key,value" lines saying what was profiled.
std::vector<std::string> profileColumns();
std::string profileCsv(const ProfileTable& table);
std::string profileJson(const ProfileTable& table);
ProfilePlotData profilePlotData(const ProfileTable& table);

// The subcommand.
ExitStatus profileCommand(const CommandLine& cl);
std::string profileHelp();

} // namespace kav::calc
