// The readable output: labelled results of one Run; the rows and the fit of
// a sweep. Every text that came from input is made safe for a terminal.

#include "common/NumberText.h"
#include "tools/CalcOutput.h"

#include <algorithm>
#include <cmath>

namespace kav::calc {

namespace {

std::string title(const DiodeKind& kind, const KindType* type)
{
    std::string t = kind.title;
    if (type)
        t += std::string(", ") + type->label;
    return t;
}

std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.resize(width, ' ');
    return text;
}

std::string numberText(double value)
{
    return std::isnan(value) ? "" : textFromNumber(value);
}

} // namespace

std::string runTable(const Request& request, const Result& r, const OutputOptions&)
{
    const DiodeKind& kind = *request.kind;
    std::string out = title(kind, request.type) + ": " + statusName(r.status) + "\n";

    std::size_t width = 0;
    for (const KindResult& f : kind.results)
        width = std::max(width, std::string_view(f.label).size());
    for (std::size_t i = 0; i < kind.results.size(); ++i) {
        const KindResult& f = kind.results[i];
        out += padded("  " + std::string(f.label), width + 4);
        out += r.results[i] ? *r.results[i] + " " + f.unit : "(not computed)";
        out += "\n";
    }

    out += annexTable(annexesOf(kind, r), width);

    if (!kind.pixels.empty()) {
        out += "  pixels:";
        for (std::size_t i = 0; i < kind.pixels.size(); ++i)
            out += (i == 0 ? " " : ", ") + std::string(kind.pixels[i].name) + " " + std::to_string(r.pixels[i]);
        out += "\n";
    }

    for (const RunMessage& m : r.messages)
        out += "  message (" + m.kind + "): " + terminalSafe(m.text) + "\n";
    return out;
}

std::string sweepTable(const Sweep& sweep, const std::optional<Fit>& fit)
{
    const DiodeKind& kind = *sweep.request.kind;
    const std::vector<std::size_t> columns = sweepColumns(kind);

    // The CSV columns, "-" where a point has no value; the messages, made
    // safe for a terminal, close the line unpadded.
    std::vector<std::vector<std::string>> rows{sweepHeader(kind)};
    for (const SweepPoint& p : sweep.points)
        rows.push_back(sweepRow(p, columns));
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (auto& row : rows) {
        row.back() = terminalSafe(row.back());
        for (std::size_t i = 0; i + 1 < row.size(); ++i) {
            if (row[i].empty())
                row[i] = "-";
            widths[i] = std::max(widths[i], row[i].size());
        }
    }

    std::string out = title(kind, sweep.request.type);
    out += ": Va " + terminalSafe(sweep.range.text) + " (" + std::to_string(sweep.points.size()) + " points)\n";
    for (const auto& row : rows) {
        std::string line = " ";
        for (std::size_t i = 0; i < row.size(); ++i)
            line += " " + (i + 1 < row.size() ? padded(row[i], widths[i]) : row[i]);
        while (line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }

    if (fit) {
        out += fitHeading(*fit);
        if (!fit->error.empty())
            return out + ": " + fit->error + "\n";
        out += ":\n";
        for (const FitField& f : fitFields(*fit))
            out += padded("  " + std::string(f.label), 34) + numberText(f.value) + (*f.unit ? " " : "") + f.unit + "\n";
    }
    return out;
}

} // namespace kav::calc
