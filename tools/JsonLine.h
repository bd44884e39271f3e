#pragma once

// One line of JSON read in a single pass, in time linear in its length and
// with bounded work whatever it holds: the nesting, the members or elements
// of one container and the values of the whole line are limited, and each
// limit is checked as the line is read, before anything is built on it.
// Strict: one JSON value and nothing else around it but spaces, tabs, CR and
// LF. A NUL byte, a byte-order mark, a byte that is not UTF-8 or any other
// byte outside the grammar makes the line invalid. A member named twice in
// one object is an error, not "the last one wins".
//
// Values are kept in document order as a flat list; a number keeps its text
// exactly as written ("1e17", "-0"), never converted. Texts and names are
// views of the line (or of the reader's own storage, for strings with
// escapes), valid until the next read.
//
//   JsonLine json;
//   json.read(R"({"kind": "pn", "inputs": {"va": -5}})");
//   json.values()[0]           // the object, depth 0
//   json.values()[3].text      // "-5", of the member named "va"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kav::calc {

class JsonLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonLine {
public:
    static constexpr int kMaxDepth = 8;          // containers inside one another
    static constexpr std::size_t kMaxWidth = 64; // members or elements of one container
    static constexpr std::size_t kMaxValues = 256;

    enum class Type : std::uint8_t { Object, Array, String, Number, True, False, Null };
    // "object", "array", "string", "number", "true", "false", "null"
    static const char* typeName(Type type);

    struct Value {
        Type type;
        std::uint8_t depth;    // 0 for the line's value, 1 for its members, ...
        std::uint32_t end;     // index after the last value inside it (itself + 1 if none)
        std::string_view name; // its name, for a member of an object
        std::string_view text; // a string's text (escapes decoded), a number's as written
    };

    // Reads `line`; throws JsonLineError saying what is wrong and at which
    // byte (counted from 1).
    void read(std::string_view line);
    // The values of the last line read, in document order.
    std::span<const Value> values() const { return values_; }
    // Calls f(i) with the index of each member (or element) of the
    // container at `index`, in order.
    template <class F>
    void forEachChild(std::size_t index, F&& f) const
    {
        for (std::size_t i = index + 1; i < values_[index].end; i = values_[i].end)
            f(i);
    }

    // Gives back the storage a long line made grow.
    void trim();

private:
    std::vector<Value> values_;
    std::string decoded_; // strings with escapes, decoded
};

// `text` as a JSON string of at most 64 of its bytes, cut at a character
// and ending in "..." inside the quotes where it is longer: how an error
// message quotes what it was sent. Control characters, the marks and
// overrides of writing direction and the line and paragraph separators are
// escaped (\u202e), bytes that are not UTF-8 replaced by U+FFFD.
//   ab"c  ->  "ab\"c"
std::string quotedExcerpt(std::string_view text);

} // namespace kav::calc
