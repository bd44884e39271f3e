#include "tools/CalcAnnex.h"

#include "common/NumberText.h"
#include "tools/CalcRun.h"
#include "tools/JsonWriter.h"

#include <algorithm>

namespace kav::calc {

namespace {

// "emax_bias_V_per_cm": the quantity, the state, the unit.
std::string depletionKey(const depletion::Quantity& q, const LayerState& state)
{
    return std::string(q.key) + state.infix + "_" + q.unitKey;
}

bool computed(const Result& result)
{
    return result.layers.size() == std::size(kLayerStates);
}

} // namespace

std::optional<Annex> depletionAnnex(const DiodeKind& kind, const Result& result)
{
    if (kind.shape == nullptr)
        return std::nullopt;
    Annex annex;
    annex.member = "depletion";
    for (std::size_t s = 0; s < std::size(kLayerStates); ++s) {
        for (const depletion::Quantity& q : kind.shape->quantities) {
            AnnexValue v;
            v.key = depletionKey(q, kLayerStates[s]);
            v.label = std::string(q.label) + ", " + kLayerStates[s].label;
            v.unit = q.unit;
            if (computed(result))
                v.text = textFromNumber(q.value(result.layers[s]));
            annex.values.push_back(std::move(v));
        }
    }
    return annex;
}

std::vector<Annex> annexesOf(const DiodeKind& kind, const Result& result)
{
    std::vector<Annex> annexes;
    if (std::optional<Annex> depletion = depletionAnnex(kind, result))
        annexes.push_back(std::move(*depletion));
    annexes.insert(annexes.end(), result.annexes.begin(), result.annexes.end());
    return annexes;
}

std::size_t depletionJsonRoom(const DiodeKind& kind)
{
    std::size_t room = 32;
    if (kind.shape != nullptr)
        for (const depletion::Quantity& q : kind.shape->quantities)
            room += std::size(kLayerStates)
                    * (std::string_view(q.key).size() + std::string_view(q.unitKey).size() + 16
                       + sizeof(NumberTextBuffer));
    return room;
}

void writeDepletionJson(JsonWriter& w, const DiodeKind& kind, const Result& result)
{
    if (kind.shape == nullptr)
        return;
    w << ",\"depletion\":{";
    if (computed(result)) {
        bool first = true;
        NumberTextBuffer buffer;
        for (std::size_t s = 0; s < std::size(kLayerStates); ++s) {
            for (const depletion::Quantity& q : kind.shape->quantities) {
                // Keys and number texts are plain ASCII: no escapes to make.
                w << (first ? "\"" : ",\"") << q.key << kLayerStates[s].infix << '_' << q.unitKey << "\":\"";
                w << textFromNumber(q.value(result.layers[s]), buffer) << '"';
                first = false;
            }
        }
    }
    w << '}';
}

void appendSweepDepletionKeys(const DiodeKind& kind, std::vector<std::string>& header)
{
    if (kind.shape != nullptr)
        for (const depletion::Quantity& q : kind.shape->quantities)
            header.push_back(depletionKey(q, kLayerStates[kBiasState]));
}

void appendSweepDepletion(const DiodeKind& kind, const Result& result, std::vector<std::string>& row)
{
    if (kind.shape == nullptr)
        return;
    NumberTextBuffer buffer;
    for (const depletion::Quantity& q : kind.shape->quantities)
        row.emplace_back(computed(result) ? textFromNumber(q.value(result.layers[kBiasState]), buffer)
                                          : std::string_view());
}

std::string annexTable(const std::vector<Annex>& annexes, std::size_t resultsWidth)
{
    std::string out;
    for (const Annex& a : annexes) {
        const std::string indent = "  ";
        if (!a.title.empty())
            out += a.title + ":\n";
        std::size_t width = a.title.empty() ? resultsWidth : 0;
        for (const AnnexValue& v : a.values)
            width = std::max(width, v.label.size());
        for (const AnnexValue& v : a.values) {
            std::string line = indent + v.label;
            line.resize(indent.size() + width + 2, ' ');
            line += v.text ? *v.text + (v.unit.empty() ? "" : " " + v.unit) : "(not computed)";
            out += line + "\n";
        }
        for (const std::string& w : a.warnings)
            out += indent + "warning: " + terminalSafe(w) + "\n";
    }
    return out;
}

void appendAnnexCsv(const std::vector<Annex>& annexes, std::vector<std::string>& header, std::vector<std::string>& row)
{
    for (const Annex& a : annexes) {
        for (const AnnexValue& v : a.values) {
            header.push_back(a.csvPrefix + v.key);
            row.push_back(v.text.value_or(""));
        }
        if (a.hasWarnings) {
            std::string joined;
            for (const std::string& w : a.warnings)
                joined += (joined.empty() ? "" : "; ") + w;
            header.push_back(a.csvPrefix + "warnings");
            row.push_back(joined);
        }
    }
}

std::size_t annexJsonRoom(const std::vector<Annex>& annexes)
{
    std::size_t room = 0;
    for (const Annex& a : annexes) {
        room += JsonWriter::stringRoom(a.member) + 32;
        for (const AnnexValue& v : a.values)
            room += JsonWriter::stringRoom(v.key) + (v.text ? JsonWriter::stringRoom(*v.text) : 0) + 2;
        for (const std::string& w : a.warnings)
            room += JsonWriter::stringRoom(w) + 1;
    }
    return room;
}

void writeAnnexJson(JsonWriter& w, const std::vector<Annex>& annexes)
{
    for (const Annex& a : annexes) {
        w << ',';
        w.key(a.member) << '{';
        bool first = true;
        for (const AnnexValue& v : a.values) {
            if (!v.text)
                continue;
            if (!first)
                w << ',';
            first = false;
            w.key(v.key).string(*v.text);
        }
        if (a.hasWarnings) {
            if (!first)
                w << ',';
            w << "\"warnings\":[";
            for (std::size_t i = 0; i < a.warnings.size(); ++i) {
                if (i)
                    w << ',';
                w.string(a.warnings[i]);
            }
            w << ']';
        }
        w << '}';
    }
}

} // namespace kav::calc
