#pragma once

// Values the outputs add after a Run's results, each group as one more JSON
// member, more CSV columns at the end of the row and more lines of the
// table: the depletion layers' field, charge, capacitance per area and
// drops, and the diffusion potential computed from the doping.

#include "common/DiodeKind.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kav::calc {

struct Result;

// The two layers of a computed Run as the outputs name them, in the order of
// Result::layers: the infix of their keys (as the kinds' own "w0_nm" and
// "wbias_nm") and the end of their labels.
struct LayerState {
    const char* infix;
    const char* label;
};
inline constexpr LayerState kLayerStates[] = {{"0", "equilibrium"}, {"_bias", "applied voltage"}};
// The state a sweep's CSV and table rows show, as their other columns: the
// applied voltage (the equilibrium is the same at every voltage).
inline constexpr std::size_t kBiasState = 1;

struct AnnexValue {
    std::string key;                 // JSON member, CSV column after the annex's prefix
    std::string label;               // in the table
    std::optional<std::string> text; // none: not computed
    std::string unit;                // "" when it has none
};

struct Annex {
    std::string member;    // the JSON member that holds the values: "depletion"
    std::string csvPrefix; // before each key in the CSV header
    std::string title;     // the table's heading; empty: the lines follow the results
    std::vector<AnnexValue> values;
    bool hasWarnings = false; // a "warnings" list (JSON) and column (CSV), even when empty
    std::vector<std::string> warnings;
};

// The quantities of the kind's junction at equilibrium ("emax0_V_per_cm")
// and under the applied voltage ("emax_bias_V_per_cm"), from the layers of
// a computed Run; the same keys without texts for any other Run. Nullopt for
// a kind without a junction shape.
std::optional<Annex> depletionAnnex(const DiodeKind& kind, const Result& result);

// Every annex of a Run, in order: its depletion quantities, then those the
// command added (Result::annexes).
std::vector<Annex> annexesOf(const DiodeKind& kind, const Result& result);

// The depletion annex straight into JSON, as writeAnnexJson would write it,
// without building it first (a batch writes one per Run, a sweep one per
// point), and the bytes it takes at most.
class JsonWriter;
std::size_t depletionJsonRoom(const DiodeKind& kind);
void writeDepletionJson(JsonWriter& w, const DiodeKind& kind, const Result& result);

// The columns a sweep's rows add for the kind's junction quantities under
// the applied voltage ("emax_bias_V_per_cm", ...; none for a kind without a
// junction shape), and a point's texts for them, empty where not computed.
void appendSweepDepletionKeys(const DiodeKind& kind, std::vector<std::string>& header);
void appendSweepDepletion(const DiodeKind& kind, const Result& result, std::vector<std::string>& row);

// The annexes as the formats write them:
// table lines "  label   text unit", the texts of an untitled annex from
// column `width` + 4 on (the results' column) or further when a label needs
// it, a titled one under "title:" as a section of its own, aligned on its
// own; "(not computed)" for a value without text, a warning as
// "  warning: text";
std::string annexTable(const std::vector<Annex>& annexes, std::size_t width);
// CSV columns appended to a header and a row (empty where not computed;
// the warnings joined by "; ");
void appendAnnexCsv(const std::vector<Annex>& annexes, std::vector<std::string>& header, std::vector<std::string>& row);
// JSON members ,"member":{"key":"text",...,["warnings":[...]]}, values
// without text left out; the bytes they take at most.
std::size_t annexJsonRoom(const std::vector<Annex>& annexes);
void writeAnnexJson(JsonWriter& w, const std::vector<Annex>& annexes);

} // namespace kav::calc
