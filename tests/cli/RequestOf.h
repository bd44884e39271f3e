#pragma once

// Requests as the tests write them: a kind, its type by name and the inputs
// given by name; every other input has its default text.

#include "tools/CalcRun.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

inline kav::calc::Request requestOf(const kav::DiodeKind& kind, const char* type = nullptr,
                                    const std::map<std::string, std::string>& inputs = {})
{
    kav::calc::Request r(kind);
    if (type) {
        r.type = kind.findType(type);
        EXPECT_NE(r.type, nullptr) << type;
    }
    for (const auto& [name, text] : inputs)
        EXPECT_TRUE(r.set(name, text)) << name;
    return r;
}
