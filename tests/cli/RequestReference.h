#pragma once

// A batch request read by the JSON library's parser and document: the
// reference the tool's own single-pass reader is held against. The rules
// are the tool's (one JSON object; "kind", "type", "inputs", "id"; nesting,
// width and count limits; nothing twice; no NUL byte, no byte-order mark),
// written out again here from the document, not from the reader's code.

#include "tools/CalcRun.h"
#include "tools/JsonLine.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace reference {

enum class Reading { Valid, Invalid, Unknown };

struct ReadRequest {
    Reading reading = Reading::Invalid;
    kav::calc::Request request; // Valid only
    std::string id;             // the id's JSON text as the library writes it; Valid only
};

// Unknown where the library cannot say: it refuses numbers beyond the double
// range, which JSON itself allows.
inline ReadRequest readRequest(const std::string& line)
{
    using nlohmann::json;
    using namespace kav;
    using namespace kav::calc;
    ReadRequest out;
    // The library takes a NUL byte for the end of the text and skips a
    // byte-order mark at its start; neither belongs to JSON.
    if (line.find('\0') != std::string::npos || line.rfind("\xEF\xBB\xBF", 0) == 0)
        return out;

    std::vector<std::vector<std::string>> open; // the names of each open object
    std::vector<std::size_t> width;
    std::size_t values = 0;
    bool withinLimits = true;
    const auto check = [&](int depth, json::parse_event_t event, json& parsed) {
        using Event = json::parse_event_t;
        const bool starts = event == Event::object_start || event == Event::array_start;
        if (starts || event == Event::value) {
            if (!width.empty() && ++width.back() > JsonLine::kMaxWidth)
                withinLimits = false;
            if (++values > JsonLine::kMaxValues)
                withinLimits = false;
        }
        if (starts && depth >= JsonLine::kMaxDepth)
            withinLimits = false;
        if (starts) {
            open.emplace_back();
            width.push_back(0);
        } else if (event == Event::object_end || event == Event::array_end) {
            open.pop_back();
            width.pop_back();
        } else if (event == Event::key) {
            // A key is no value: the count is for the value after it.
            std::vector<std::string>& names = open.back();
            const std::string name = parsed.get<std::string>();
            for (const std::string& n : names)
                if (n == name)
                    withinLimits = false;
            names.push_back(name);
        }
        return true;
    };
    json j;
    try {
        j = json::parse(line, check);
    } catch (const json::out_of_range&) {
        out.reading = Reading::Unknown;
        return out;
    } catch (const json::exception&) {
        return out;
    }
    if (!withinLimits || !j.is_object() || !j.contains("kind") || !j["kind"].is_string())
        return out;
    const DiodeKind* kind = findKind(j["kind"].get<std::string>());
    if (kind == nullptr)
        return out;
    Request request(*kind);
    std::vector<const KindInput*> given;
    for (const auto& [name, value] : j.items()) {
        if (name == "kind")
            continue;
        if (name == "id") {
            // A whole number that a double holds exactly, and so every
            // reader of the answer.
            if (!value.is_string() && !(value.is_number_integer() && value.dump().size() <= (value < 0 ? 16u : 15u)))
                return out;
            out.id = value.dump();
        } else if (name == "type" && !kind->types.empty()) {
            request.type = value.is_string() ? kind->findType(value.get<std::string>()) : nullptr;
            if (request.type == nullptr)
                return out;
        } else if (name == "inputs" && value.is_object()) {
            for (const auto& [inputName, text] : value.items()) {
                const KindInput* input = kind->findInput(inputName);
                if (input == nullptr || (!text.is_string() && !text.is_number()))
                    return out;
                // A number by its text: the generator's numbers are written
                // as the library writes them.
                request.set(inputName, text.is_string() ? text.get<std::string>() : text.dump());
                given.push_back(input);
            }
        } else {
            return out;
        }
    }
    for (const KindInput* input : given)
        if (!kind->reads(*input, request.type))
            return out;
    out.reading = Reading::Valid;
    out.request = std::move(request);
    return out;
}

} // namespace reference
