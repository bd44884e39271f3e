#pragma once

// The layout of the tool's help: paragraphs wrapped to the width of a
// terminal, and lists of names with what each is.

#include <cstddef>
#include <string>

namespace kav::calc {

inline constexpr std::size_t kTextWidth = 76; // a paragraph's lines
inline constexpr std::size_t kLineWidth = 80; // any line

// `text` as lines of at most `width` characters, broken at spaces; "\n" in
// `text` is a space too.
std::string wrapped(std::string text, std::size_t width = kTextWidth);

// "  NAME   help" with the help from column `column` on, wrapped, each
// further line indented to it; a name too long for the column has the help
// on the lines below it.
std::string listed(const std::string& name, const std::string& help, std::size_t column);

} // namespace kav::calc
