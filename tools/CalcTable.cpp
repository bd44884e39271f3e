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

std::string runTable(const RunResult& r, const OutputOptions&)
{
    std::string out = title(*r.kind, r.type) + ": " + statusName(r.status) + "\n";

    std::size_t width = 0;
    for (const KindResult& f : r.kind->results)
        width = std::max(width, std::string_view(f.label).size());
    for (std::size_t i = 0; i < r.kind->results.size(); ++i) {
        const KindResult& f = r.kind->results[i];
        out += padded("  " + std::string(f.label), width + 4);
        out += r.results[i] ? *r.results[i] + " " + f.unit : "(not computed)";
        out += "\n";
    }

    out += "  pixels:";
    for (std::size_t i = 0; i < r.kind->pixels.size(); ++i)
        out += (i == 0 ? " " : ", ") + std::string(r.kind->pixels[i].name) + " " + std::to_string(r.pixels[i]);
    out += "\n";

    for (const RunMessage& m : r.messages)
        out += "  message (" + m.kind + "): " + terminalSafe(m.text) + "\n";
    return out;
}

std::string sweepTable(const Sweep& sweep, const std::optional<Fit>& fit)
{
    const DiodeKind& kind = *sweep.request.kind;
    const std::vector<std::size_t> columns = sweepColumns(kind);

    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header{"va_V"};
    for (std::size_t c : columns)
        header.push_back(kind.results[c].key);
    header.push_back(kInvC2Column);
    header.push_back("status");
    rows.push_back(header);
    for (const SweepPoint& p : sweep.points) {
        std::vector<std::string> row{decimalText(p.va)};
        for (std::size_t c : columns)
            row.push_back(p.run.results[c].value_or("-"));
        row.push_back(std::isnan(p.invC2) ? "-" : numberText(p.invC2));
        row.push_back(statusName(p.run.status));
        rows.push_back(row);
    }
    std::vector<std::size_t> widths(header.size(), 0);
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());

    std::string out = title(kind, chosenType(sweep.request));
    out += ": Va " + terminalSafe(sweep.range.text) + " (" + std::to_string(sweep.points.size()) + " points)\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string line = " ";
        for (std::size_t i = 0; i < rows[r].size(); ++i)
            line += " " + (i + 1 < rows[r].size() ? padded(rows[r][i], widths[i]) : rows[r][i]);
        if (r > 0 && !sweep.points[r - 1].run.messages.empty())
            line += "  " + terminalSafe(messagesText(sweep.points[r - 1].run));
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
