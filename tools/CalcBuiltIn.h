#pragma once

// The diffusion (built-in) potential from the doping and the temperature,
// as the tool offers it: `vbi pn|schottky` prints it with nᵢ(T), Eg(T) and
// kT/q; `pn` and `schottky` with --vbi-from-doping compute it and give its
// 15-digit text to the Run as the diffusion potential it reads. The
// physics is common/Semiconductor.h; this is its options and outputs.

#include "common/Semiconductor.h"
#include "tools/CalcAnnex.h"
#include "tools/CalcRun.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace kav::calc {

// The options' texts as typed; nullopt where not given.
struct BuiltInOptions {
    bool fromDoping = false; // --vbi-from-doping
    std::optional<std::string> material, temperature, niModel;
    std::optional<std::string> barrier, workFunction; // Schottky
    // A material's values given instead of its table's (a custom material
    // needs eg0, nc and nv).
    std::optional<std::string> eg0, alpha, beta, affinity, nc, nv;

    // Whether any option that describes the semiconductor was given.
    bool describesMaterial() const;
};

// A computation that cannot be made: a stable key for scripts and the
// reason.
class BuiltInError : public std::runtime_error {
public:
    BuiltInError(std::string key, const std::string& what) : std::runtime_error(what), key_(std::move(key)) {}
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

// An option's text read by the number-entry rule, as a double; nullopt if
// it is not a number or lies beyond the double range.
std::optional<double> optionNumber(const std::string& text);

// What the options name, checked as far as that needs no computation:
// known names, numbers where numbers go, a barrier for a Schottky junction
// and only there, the values a custom material needs. An empty text when
// all is well, else a usage error's text.
// Whether the diffusion potential of `kind` can come from its doping: a type
// of it reads a density; and from a metal contact's barrier: a type of it
// reads one density alone, the other side being the metal.
bool takesDoping(const DiodeKind& kind);
bool takesBarrier(const DiodeKind& kind);

std::string builtInUsageError(const DiodeKind& kind, const KindType* type, const BuiltInOptions& options);

// The conditions (material, temperature, nᵢ at 300 K) the options name; nᵢ
// NaN for a custom material without --ni-model (its band gap alone). Throws
// BuiltInError.
semiconductor::Conditions builtInConditions(const BuiltInOptions& options);

struct BuiltInReport {
    semiconductor::Conditions conditions;
    std::string niChoice;                          // the model's name, or "given"
    std::string niSource;                          // the model's source, or "the value given"
    std::optional<double> na, nd;                  // cm⁻³, the densities the formula read
    std::optional<semiconductor::Barrier> barrier; // a Schottky junction's
    semiconductor::BuiltInPotential potential;
    std::string vbiText; // 15 significant digits, as the Run reads it
};

// Vbi for the request's kind and type, from its density inputs: the pn
// formula where the type reads a donor and an acceptor density, the Schottky
// one where it reads one of them. Throws BuiltInError.
BuiltInReport computeBuiltIn(const Request& request, const BuiltInOptions& options);

// The report as values for the outputs, under `member` in JSON with `prefix`
// before each CSV column, titled `title` in the table (empty: untitled).
Annex builtInAnnex(const BuiltInReport& report, const std::string& member, const std::string& prefix,
                   const std::string& title);

// --vbi-from-doping: the request with the computed diffusion potential as
// its text, and the annex saying what was computed from what. Throws
// BuiltInError.
Annex applyBuiltIn(Request& request, const BuiltInOptions& options);

// Each warning of the annexes on standard error, "kavrelon-calc: warning: ...".
void reportWarnings(const std::vector<Annex>& annexes);

// The report of `vbi pn|schottky` in each format (the annex from
// builtInAnnex with member "vbi_from_doping" and no prefix).
std::string vbiTable(const Request& request, const Annex& annex);
std::string vbiJson(const Request& request, const Annex& annex);
std::string vbiCsv(const Request& request, const Annex& annex);

// `vbi pn|schottky`: the report in the chosen format.
struct CommandLine;
ExitStatus vbiCommand(const CommandLine& cl);
// Its section of the help: the options, the constants and the values.
std::string vbiHelp();

} // namespace kav::calc
