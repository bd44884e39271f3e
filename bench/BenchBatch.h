#pragma once

// The batch the benchmarks measure, made from the diode kinds' descriptors:
// every kind and type with its default texts, and again under a reverse
// bias of 5 V, as request lines and as the texts of the Runs alone.

#include "bench/BenchCommon.h"
#include "tools/CalcRun.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace bench {

struct MixedRequest {
    const kav::DiodeKind* kind;
    const kav::KindType* type;
    std::vector<std::string> texts; // every input's text, in the kind's order
    std::string line;               // the same as a batch request
};

inline std::vector<MixedRequest> mixedRequests()
{
    std::vector<MixedRequest> out;
    for (const kav::DiodeKind* kind : kav::calc::diodeKinds()) {
        const std::size_t types = kind->types.empty() ? 1 : kind->types.size();
        for (std::size_t t = 0; t < types; ++t) {
            for (const char* va : {"", "-5"}) {
                MixedRequest r{kind, kind->types.empty() ? nullptr : &kind->types[t], {}, {}};
                nlohmann::ordered_json line{{"kind", kind->name}};
                if (r.type)
                    line["type"] = r.type->name;
                nlohmann::ordered_json inputs = nlohmann::ordered_json::object();
                for (const kav::KindInput& input : kind->inputs) {
                    const bool bias = input.role == kav::InputRole::AppliedVoltage && *va;
                    r.texts.push_back(bias ? va : input.defaultText);
                    if (kind->reads(input, r.type))
                        inputs[input.name] = r.texts.back();
                }
                line["inputs"] = inputs;
                r.line = line.dump();
                out.push_back(std::move(r));
            }
        }
    }
    return out;
}

} // namespace bench
