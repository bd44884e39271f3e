#include "tools/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <string>

namespace kav::calc {

char* JsonWriter::writeInteger(char* at, std::int64_t v)
{
    return std::to_chars(at, at + kIntegerRoom, v).ptr;
}

char* JsonWriter::writeInteger(char* at, std::uint64_t v)
{
    return std::to_chars(at, at + kIntegerRoom, v).ptr;
}

char* JsonWriter::writeNumber(char* at, double v)
{
    if (!std::isfinite(v)) {
        std::memcpy(at, "null", 4);
        return at + 4;
    }
    // The digits come from the JSON library's conversion (Grisu2): the
    // numbers of a sweep have always been written so, and in about one
    // double in a thousand its digits differ from the shortest and closest
    // ones that std::to_chars would give, though both read back alike.
    const std::string text = nlohmann::json(v).dump();
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

} // namespace kav::calc
