#include "tools/HelpText.h"

#include <algorithm>

namespace kav::calc {

std::string wrapped(std::string text, std::size_t width)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::string out, line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        if (!word.empty())
            line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + line + "\n";
}

std::string listed(const std::string& name, const std::string& help, std::size_t column)
{
    std::string line = "  " + name;
    std::string out;
    if (line.size() + 2 > column) {
        out = line + "\n";
        line.clear();
    }
    line.resize(column, ' ');
    const std::string lines = wrapped(help, kLineWidth - 1 - column);
    std::size_t start = 0;
    while (start < lines.size()) {
        const std::size_t end = lines.find('\n', start);
        out += (start == 0 ? line : std::string(column, ' ')) + lines.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

} // namespace kav::calc
