#pragma once

// "did you mean ...?" for a mistyped subcommand, option or value.

#include <span>
#include <string>
#include <string_view>

namespace kav::calc {

// "; did you mean 'x'?" (or "'x' or 'y'") naming the candidates nearest to
// `typed`, or "" when none is near: at most one edit (a letter added,
// dropped, changed, or two swapped) for a word of two to five letters, one
// per three letters for longer ones, none for a single letter; letter case
// counts for nothing, and so do the dashes before an option's name.
std::string didYouMean(std::string_view typed, std::span<const std::string> candidates);

// The edits from `a` to `b`, adjacent swaps counting as one.
std::size_t editDistance(std::string_view a, std::string_view b);

} // namespace kav::calc
