#pragma once

#include <cstddef>
#include <string_view>

namespace kav {

// What starts `text` (not empty): a well-formed UTF-8 sequence of `length`
// bytes, or, where none does, `length` bytes (at least 1) that start one
// without completing it: the longest such start, which one U+FFFD stands for
// when bad bytes are replaced. Well-formed by Unicode's table of byte
// sequences: no overlong forms, no surrogates, nothing past U+10FFFF,
// nothing cut short.
//   "\xe3\x81\x82..." -> {3, true}     "\xe3\x81" + "a" -> {2, false}
//   "\xe0\x80..."     -> {1, false}    "\xff..."        -> {1, false}
struct Utf8Sequence {
    std::size_t length;
    bool wellFormed;
};

inline Utf8Sequence utf8Sequence(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b = byte(0);
    if (b < 0x80)
        return {1, true};
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xbf; // the range of the second byte
    if (b >= 0xc2 && b <= 0xdf) {
        need = 2;
    } else if (b >= 0xe0 && b <= 0xef) {
        need = 3;
        lo = b == 0xe0 ? 0xa0 : 0x80;
        hi = b == 0xed ? 0x9f : 0xbf;
    } else if (b >= 0xf0 && b <= 0xf4) {
        need = 4;
        lo = b == 0xf0 ? 0x90 : 0x80;
        hi = b == 0xf4 ? 0x8f : 0xbf;
    } else {
        return {1, false};
    }
    std::size_t n = 1;
    for (; n < need && n < text.size(); ++n) {
        const unsigned char c = byte(n);
        if (c < (n == 1 ? lo : 0x80) || c > (n == 1 ? hi : 0xbf))
            break;
    }
    return {n, n == need};
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
inline std::size_t utf8Length(std::string_view text)
{
    if (text.empty())
        return 0;
    const Utf8Sequence s = utf8Sequence(text);
    return s.wellFormed ? s.length : 0;
}

} // namespace kav
