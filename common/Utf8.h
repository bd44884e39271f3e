#pragma once

#include <cstddef>
#include <string_view>

namespace kav {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// (Unicode's table of well-formed byte sequences: no overlong forms, no
// surrogates, nothing past U+10FFFF, nothing cut short).
inline std::size_t utf8Length(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto tail = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xbf) {
        return i < text.size() && byte(i) >= lo && byte(i) <= hi;
    };
    const unsigned char b = byte(0);
    if (b < 0x80)
        return 1;
    if (b >= 0xc2 && b <= 0xdf)
        return tail(1) ? 2 : 0;
    if (b >= 0xe0 && b <= 0xef) {
        const unsigned char lo = b == 0xe0 ? 0xa0 : 0x80, hi = b == 0xed ? 0x9f : 0xbf;
        return tail(1, lo, hi) && tail(2) ? 3 : 0;
    }
    if (b >= 0xf0 && b <= 0xf4) {
        const unsigned char lo = b == 0xf0 ? 0x90 : 0x80, hi = b == 0xf4 ? 0x8f : 0xbf;
        return tail(1, lo, hi) && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}

} // namespace kav
