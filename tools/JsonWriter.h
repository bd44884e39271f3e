#pragma once

// The writer of every JSON text the tool prints: one line, no spaces, the
// members in the order written. Strings: '"', '\\' and the control characters
// escaped (\b \f \n \r \t, else \u00xx in lower case), well-formed UTF-8 as
// it is, and each longest start of a sequence that is not well-formed
// replaced by one U+FFFD, so that every line is valid JSON whatever bytes
// came in. Numbers: integers in decimal; a double in its shortest form that
// reads back to it (1.0, 0.25, 1.5e+21), null when it is not finite.
//
// The writer fills room reserved beforehand through a pointer, without a test
// per byte; the ...Room functions give the most bytes each piece takes.
//
//   char* at = out.reserve(JsonWriter::stringRoom(text) + 2);
//   JsonWriter w(at);
//   w << '[';
//   w.string(text) << ']';
//   out.commit(w.end());

#include "common/Stroke.h"
#include "common/Utf8.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kav::calc {

class JsonWriter {
public:
    // The most bytes a text takes as a JSON string: six per byte (\u00xx, or
    // U+FFFD's three for a bad byte) and the quotes.
    static constexpr std::size_t stringRoom(std::string_view text) { return 6 * text.size() + 2; }
    static constexpr std::size_t kIntRoom = 11;     // -2147483648
    static constexpr std::size_t kIntegerRoom = 20; // 18446744073709551615
    static constexpr std::size_t kNumberRoom = 32;  // -1.2345678901234567e-308
    // A stroke: a rectangle's eight bytes and four integers, or a text's
    // frame and its string.
    static constexpr std::size_t strokeRoom(const Stroke& s)
    {
        return 64 + (s.kind == Stroke::Kind::Text ? stringRoom(s.text) : 0);
    }

    explicit JsonWriter(char* at) : p_(at) {}
    // Where the text written so far ends.
    char* end() const { return p_; }

    // As it is.
    JsonWriter& operator<<(std::string_view raw)
    {
        std::memcpy(p_, raw.data(), raw.size());
        p_ += raw.size();
        return *this;
    }
    JsonWriter& operator<<(char c)
    {
        *p_++ = c;
        return *this;
    }
    JsonWriter& operator<<(int v);
    JsonWriter& integer(std::int64_t v)
    {
        p_ = writeInteger(p_, v);
        return *this;
    }
    JsonWriter& integer(std::uint64_t v)
    {
        p_ = writeInteger(p_, v);
        return *this;
    }
    JsonWriter& number(double v)
    {
        p_ = writeNumber(p_, v);
        return *this;
    }

    // A JSON string, escaped and with bad bytes replaced as said above.
    JsonWriter& string(std::string_view text);

    // "name":
    JsonWriter& key(std::string_view name) { return string(name) << ':'; }

    // ["color", [r, g, b]], ["style", "solid"|"dot"|"dashdot"], ["line",
    // x1, y1, x2, y2], ["move", x, y], ["lineto", x, y], ["text", x, y,
    // "..."], ["rect", x1, y1, x2, y2].
    JsonWriter& stroke(const Stroke& s);

private:
    // The bytes a JSON string cannot hold as they are (control characters,
    // '"' and '\\') and those that start a UTF-8 sequence to check.
    static constexpr std::array<bool, 256> kSpecial = [] {
        std::array<bool, 256> special{};
        for (int c = 0; c < 256; ++c)
            special[static_cast<std::size_t>(c)] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
        return special;
    }();

    // Out of line, and given the position rather than the writer, so that
    // the writer's own pointer stays in a register around them.
    static char* writeInteger(char* at, std::int64_t v);
    static char* writeInteger(char* at, std::uint64_t v);
    static char* writeNumber(char* at, double v);

    char* p_;
};

inline JsonWriter& JsonWriter::operator<<(int v)
{
    // Coordinates are mostly of three digits: a short loop beats the
    // general conversion here.
    // (Through a local pointer: a store through p_ could change p_
    // itself as far as the compiler knows.)
    char* p = p_;
    auto u = static_cast<std::uint32_t>(v);
    if (v < 0) {
        *p++ = '-';
        u = 0u - u;
    }
    if (u < 1000) {
        if (u >= 100)
            *p++ = static_cast<char>('0' + u / 100);
        if (u >= 10)
            *p++ = static_cast<char>('0' + u / 10 % 10);
        *p++ = static_cast<char>('0' + u % 10);
        p_ = p;
        return *this;
    }
    int length = 4;
    for (std::uint32_t rest = u / 10000; rest != 0; rest /= 10)
        ++length;
    p += length;
    p_ = p;
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    return *this;
}

inline JsonWriter& JsonWriter::string(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    *p_++ = '"';
    std::size_t plain = 0; // text[plain, i) is copied as it is
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!kSpecial[c]) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const Utf8Sequence s = utf8Sequence(text.substr(i));
            if (s.wellFormed) {
                i += s.length;
                continue;
            }
            *this << text.substr(plain, i - plain) << std::string_view("\xef\xbf\xbd");
            i += s.length;
            plain = i;
            continue;
        }
        *this << text.substr(plain, i - plain);
        switch (c) {
        case '"':
            *this << "\\\"";
            break;
        case '\\':
            *this << "\\\\";
            break;
        case '\b':
            *this << "\\b";
            break;
        case '\f':
            *this << "\\f";
            break;
        case '\n':
            *this << "\\n";
            break;
        case '\r':
            *this << "\\r";
            break;
        case '\t':
            *this << "\\t";
            break;
        default:
            *this << "\\u00" << hex[c >> 4] << hex[c & 15];
        }
        plain = ++i;
    }
    return *this << text.substr(plain) << '"';
}

inline JsonWriter& JsonWriter::stroke(const Stroke& s)
{
    switch (s.kind) {
    case Stroke::Kind::Color:
        return *this << "[\"color\",[" << int(s.color.r) << ',' << int(s.color.g) << ',' << int(s.color.b) << "]]";
    case Stroke::Kind::Style:
        return *this << "[\"style\",\"" << penStyleName(s.style) << "\"]";
    case Stroke::Kind::Line:
        return *this << "[\"line\"," << s.x1 << ',' << s.y1 << ',' << s.x2 << ',' << s.y2 << ']';
    case Stroke::Kind::Move:
        return *this << "[\"move\"," << s.x1 << ',' << s.y1 << ']';
    case Stroke::Kind::LineTo:
        return *this << "[\"lineto\"," << s.x1 << ',' << s.y1 << ']';
    case Stroke::Kind::Text:
        *this << "[\"text\"," << s.x1 << ',' << s.y1 << ',';
        return string(s.text) << ']';
    case Stroke::Kind::Rect:
        return *this << "[\"rect\"," << s.x1 << ',' << s.y1 << ',' << s.x2 << ',' << s.y2 << ']';
    }
    return *this;
}

} // namespace kav::calc
