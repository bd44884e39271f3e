// CSV output (RFC 4180): one header row, then the rows. Texts are written
// as they are (UTF-8), quoted where needed.

#include "common/NumberText.h"
#include "tools/CalcOutput.h"

#include <cmath>

namespace kav::calc {

namespace {

std::string csvRow(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += csvField(fields[i]);
    }
    return line + "\n";
}

} // namespace

std::string csvField(std::string_view text)
{
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos
                       || (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string messagesText(const Result& result)
{
    std::string text;
    for (const RunMessage& m : result.messages)
        text += (text.empty() ? "" : "; ") + m.key + ": " + m.text;
    return text;
}

std::string runCsv(const Request& request, const Result& r, const OutputOptions&)
{
    const DiodeKind& kind = *request.kind;
    std::vector<std::string> header, row;
    if (!kind.types.empty()) {
        header.push_back("type");
        row.push_back(request.type->name);
    }
    for (std::size_t i = 0; i < kind.inputs.size(); ++i) {
        header.push_back(kind.inputs[i].name);
        // An input the chosen type never reads stays empty.
        row.push_back(kind.reads(kind.inputs[i], request.type) ? request.texts[i] : "");
    }
    header.push_back("status");
    row.push_back(statusName(r.status));
    for (std::size_t i = 0; i < kind.results.size(); ++i) {
        header.push_back(kind.results[i].key);
        row.push_back(r.results[i].value_or(""));
    }
    header.push_back("message");
    row.push_back(messagesText(r));
    appendAnnexCsv(annexesOf(kind, r), header, row);
    return csvRow(header) + csvRow(row);
}

std::vector<std::string> sweepHeader(const DiodeKind& kind)
{
    std::vector<std::string> header{"va_V"};
    for (std::size_t c : sweepColumns(kind))
        header.push_back(kind.results[c].key);
    header.push_back(kind.law().inverseKey);
    header.push_back("status");
    header.push_back("message");
    return header;
}

std::vector<std::string> sweepRow(const SweepPoint& p, const std::vector<std::size_t>& columns)
{
    std::vector<std::string> row{decimalText(p.va)};
    for (std::size_t c : columns)
        row.push_back(p.result.results[c].value_or(""));
    row.push_back(std::isnan(p.inverse) ? "" : textFromNumber(p.inverse));
    row.push_back(statusName(p.result.status));
    row.push_back(messagesText(p.result));
    return row;
}

std::string sweepCsvHeader(const DiodeKind& kind)
{
    return csvRow(sweepHeader(kind));
}

std::string sweepCsv(const Sweep& sweep, const std::optional<Fit>& fit)
{
    const std::vector<std::size_t> columns = sweepColumns(*sweep.request.kind);
    std::string out = sweepCsvHeader(*sweep.request.kind);
    for (const SweepPoint& p : sweep.points)
        out += csvRow(sweepRow(p, columns));
    // The fit follows as comment lines, which spreadsheet and plotting
    // programs skip or show as text; --format json gives it as data.
    if (fit) {
        out += "# " + fitHeading(*fit) + "\n";
        if (!fit->error.empty()) {
            out += "# error," + csvField(fit->error) + "\n";
        } else {
            for (const FitField& f : fitFields(*fit))
                out += std::string("# ") + f.key + "," + textFromNumber(f.value) + "\n";
        }
    }
    return out;
}

} // namespace kav::calc
