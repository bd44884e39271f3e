#pragma once

// The tool's JSON objects built as documents of the JSON library and dumped
// by it: the reference the tool's own writer is held against, byte for byte.

#include "tools/CalcOutput.h"
#include "tools/CalcRun.h"
#include "tools/CalcSweep.h"
#include "tools/TextBuffer.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <span>
#include <string>

namespace reference {

using Json = nlohmann::ordered_json;
using namespace kav;
using namespace kav::calc;

// One-line JSON text, bytes that are not UTF-8 replaced by U+FFFD.
inline std::string dumpLine(const Json& json)
{
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// JSON has no infinity or NaN, so those become null.
inline Json numberJson(double value)
{
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

inline Json messagesJson(const Result& r)
{
    Json messages = Json::array();
    for (const RunMessage& m : r.messages)
        messages.push_back(Json{{"kind", m.kind}, {"text", m.text}});
    return messages;
}

// r.results runs parallel to kind.results and must be at least as long. A result without a value
// leaves its key out instead of giving null.
inline Json resultsJson(const DiodeKind& kind, const Result& r)
{
    Json results = Json::object();
    for (std::size_t i = 0; i < kind.results.size(); ++i)
        if (r.results[i])
            results[kind.results[i].key] = *r.results[i];
    return results;
}

// Each stroke becomes an array headed by its name: a line from 250,100 to 300,100 is
// ["line",250,100,300,100].
inline Json drawingJson(std::span<const Stroke> strokes)
{
    Json out = Json::array();
    for (const Stroke& s : strokes) {
        switch (s.kind) {
        case Stroke::Kind::Color:
            out.push_back(Json::array({"color", Json::array({int(s.color.r), int(s.color.g), int(s.color.b)})}));
            break;
        case Stroke::Kind::Style:
            out.push_back(Json::array({"style", penStyleName(s.style)}));
            break;
        case Stroke::Kind::Line:
            out.push_back(Json::array({"line", s.x1, s.y1, s.x2, s.y2}));
            break;
        case Stroke::Kind::Move:
            out.push_back(Json::array({"move", s.x1, s.y1}));
            break;
        case Stroke::Kind::LineTo:
            out.push_back(Json::array({"lineto", s.x1, s.y1}));
            break;
        case Stroke::Kind::Text:
            out.push_back(Json::array({"text", s.x1, s.y1, s.text}));
            break;
        case Stroke::Kind::Rect:
            out.push_back(Json::array({"rect", s.x1, s.y1, s.x2, s.y2}));
            break;
        }
    }
    return out;
}

// The values after the results, one member each.
inline void addAnnexes(Json& j, const std::vector<Annex>& annexes)
{
    for (const Annex& a : annexes) {
        Json values = Json::object();
        for (const AnnexValue& v : a.values)
            if (v.text)
                values[v.key] = *v.text;
        if (a.hasWarnings)
            values["warnings"] = a.warnings;
        j[a.member] = std::move(values);
    }
}

inline Json runObject(const Request& request, const Result& r, bool drawing = true, bool withInputs = false)
{
    const DiodeKind& kind = *request.kind;
    Json j;
    j["kind"] = kind.name;
    if (request.type)
        j["type"] = request.type->name;
    if (withInputs) {
        Json inputs = Json::object();
        for (std::size_t i = 0; i < kind.inputs.size(); ++i)
            if (kind.reads(kind.inputs[i], request.type))
                inputs[kind.inputs[i].name] = request.texts[i];
        j["inputs"] = std::move(inputs);
    }
    j["status"] = statusName(r.status);
    j["results"] = resultsJson(kind, r);
    addAnnexes(j, annexesOf(kind, r));
    Json pixels = Json::object();
    for (std::size_t i = 0; i < kind.pixels.size(); ++i)
        pixels[kind.pixels[i].name] = r.pixels[i];
    j["pixels"] = std::move(pixels);
    j["messages"] = messagesJson(r);
    if (drawing)
        j["drawing"] = drawingJson(r.strokes);
    return j;
}

inline Json sweepObject(const Sweep& sweep, const std::optional<Fit>& fit)
{
    const DiodeKind& kind = *sweep.request.kind;
    const KindInput* va = voltageInput(kind);
    Json j;
    j["kind"] = kind.name;
    if (sweep.request.type)
        j["type"] = sweep.request.type->name;
    Json inputs = Json::object();
    for (std::size_t i = 0; i < kind.inputs.size(); ++i) {
        const KindInput& input = kind.inputs[i];
        if (kind.reads(input, sweep.request.type))
            inputs[input.name] = &input == va ? sweep.range.text : sweep.request.texts[i];
    }
    j["inputs"] = std::move(inputs);
    Json points = Json::array();
    for (const SweepPoint& p : sweep.points) {
        Json point{{"va", decimalText(p.va)},
                   {"status", statusName(p.result.status)},
                   {"results", resultsJson(kind, p.result)}};
        if (std::optional<Annex> depletion = depletionAnnex(kind, p.result))
            addAnnexes(point, {*depletion});
        point[kind.law().inverseKey] = numberJson(p.inverse);
        point["messages"] = messagesJson(p.result);
        points.push_back(std::move(point));
    }
    j["points"] = std::move(points);
    if (fit) {
        Json f{{"range", fit->rangeText}, {"points", fit->points}};
        if (!fit->error.empty()) {
            f["error"] = fit->error;
        } else {
            for (const FitField& field : fitFields(*fit))
                f[field.key] = numberJson(field.value);
        }
        j["fit"] = std::move(f);
    }
    return j;
}

} // namespace reference
