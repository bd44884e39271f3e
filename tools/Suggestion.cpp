#include "tools/Suggestion.h"

#include <algorithm>
#include <vector>

namespace kav::calc {

namespace {

std::string lowered(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// How many edits a candidate may be away: dashes in front count for nothing.
std::size_t allowance(std::string_view candidate)
{
    const std::size_t letters = candidate.size() - std::min(candidate.find_first_not_of('-'), candidate.size());
    return letters <= 1 ? 0 : letters <= 5 ? 1 : letters / 3;
}

} // namespace

std::size_t editDistance(std::string_view a, std::string_view b)
{
    // Optimal string alignment: three rows of the table are enough.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

std::string didYouMean(std::string_view typed, std::span<const std::string> candidates)
{
    if (typed.empty())
        return "";
    const std::string word = lowered(typed);
    std::size_t best = static_cast<std::size_t>(-1);
    std::vector<std::string_view> nearest;
    for (const std::string& candidate : candidates) {
        const std::size_t d = editDistance(word, lowered(candidate));
        if (d > allowance(candidate) || d > best)
            continue;
        if (d < best)
            nearest.clear();
        best = d;
        if (std::find(nearest.begin(), nearest.end(), candidate) == nearest.end())
            nearest.push_back(candidate);
    }
    if (nearest.empty())
        return "";
    std::string text = "; did you mean";
    for (std::size_t i = 0; i < nearest.size() && i < 3; ++i)
        text += std::string(i == 0 ? " '" : " or '") + std::string(nearest[i]) + "'";
    return text + "?";
}

} // namespace kav::calc
