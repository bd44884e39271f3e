// CSV output (RFC 4180): one header row, then the rows, each on one line.
// Texts are written as they are (UTF-8), control characters escaped,
// quoted where needed.

#include "common/NumberText.h"
#include "tools/CalcOutput.h"

#include <cmath>

namespace kav::calc {

namespace {

std::string csvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += csvField(fields[i]);
    }
    return line;
}

std::string csvRow(const std::vector<std::string>& fields)
{
    return csvLine(fields) + "\n";
}

std::string start(const OutputOptions& options)
{
    return options.bom ? std::string(kUtf8Bom) : std::string();
}

// The fixed inputs of a sweep, as the columns after the message: their
// header and the fields every row repeats.
void fixedInputs(const Request& request, std::vector<std::string>& header, std::vector<std::string>& fields)
{
    const DiodeKind& kind = *request.kind;
    if (!kind.types.empty()) {
        header.emplace_back("type");
        fields.emplace_back(request.type->name);
    }
    for (std::size_t i = 0; i < kind.inputs.size(); ++i) {
        const KindInput& input = kind.inputs[i];
        if (input.role == InputRole::AppliedVoltage)
            continue;
        header.push_back(inputColumn(input));
        fields.push_back(kind.reads(input, request.type) ? request.texts[i] : "");
    }
}

class SweepCsvWriter : public SweepWriter {
public:
    explicit SweepCsvWriter(const OutputOptions& options) : options_(options) {}

    void begin(const Request& request, const VoltageRange&, TextBuffer& out) override
    {
        kind_ = request.kind;
        columns_ = sweepColumns(*kind_);
        std::vector<std::string> header = sweepHeader(*kind_), fields;
        fixedInputs(request, header, fields);
        appendSweepDepletionKeys(*kind_, header);
        out.append(start(options_) + csvRow(header));
        fixed_ = "," + csvLine(fields);
    }

    void point(const SweepPoint& point, TextBuffer& out) override
    {
        out.append(csvLine(sweepRow(point, columns_)));
        out.append(fixed_);
        depletion_.clear();
        appendSweepDepletion(*kind_, point.result, depletion_);
        if (!depletion_.empty()) {
            out.append(',');
            out.append(csvLine(depletion_));
        }
        out.append('\n');
    }

    // The fit is no row: it goes where the command sends it.
    void end(const std::optional<Fit>&, TextBuffer&) override {}

private:
    OutputOptions options_;
    const DiodeKind* kind_ = nullptr;
    std::vector<std::size_t> columns_;
    std::string fixed_;
    std::vector<std::string> depletion_;
};

} // namespace

std::string inputColumn(const KindInput& input)
{
    std::string_view unit = input.unit;
    if (unit.empty())
        return input.name;
    // A negative power reads as "per": cm-3 gives "per_cm3".
    const std::size_t minus = unit.rfind('-');
    if (minus != std::string_view::npos && minus + 1 < unit.size())
        return std::string(input.name) + "_per_" + std::string(unit.substr(0, minus))
               + std::string(unit.substr(minus + 1));
    return std::string(input.name) + "_" + std::string(unit);
}

std::string csvField(std::string_view text)
{
    const std::string safe = terminalSafe(text);
    const bool quote = safe.find_first_of(",\"") != std::string::npos
                       || (!safe.empty() && (safe.front() == ' ' || safe.back() == ' '));
    if (!quote)
        return safe;
    std::string out = "\"";
    for (char c : safe) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string messagesText(const Result& result)
{
    std::string text;
    // All messages share one cell, so "; " goes between them but not before the first: two give
    // "key1: text1; key2: text2", and none gives an empty text.
    for (const RunMessage& m : result.messages)
        text += (text.empty() ? "" : "; ") + m.key + ": " + m.text;
    return text;
}

std::string runCsv(const Request& request, const Result& r, const OutputOptions& options)
{
    const DiodeKind& kind = *request.kind;
    std::vector<std::string> header, row;
    if (!kind.types.empty()) {
        header.push_back("type");
        row.push_back(request.type->name);
    }
    for (std::size_t i = 0; i < kind.inputs.size(); ++i) {
        header.push_back(inputColumn(kind.inputs[i]));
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
    return start(options) + csvRow(header) + csvRow(row);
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
    std::vector<std::string> row{p.vaText};
    for (std::size_t c : columns)
        row.push_back(p.result.results[c].value_or(""));
    row.push_back(std::isnan(p.inverse) ? "" : textFromNumber(p.inverse));
    row.push_back(statusName(p.result.status));
    row.push_back(messagesText(p.result));
    return row;
}

std::string sweepCsvHeader(const DiodeKind& kind)
{
    std::vector<std::string> header = sweepHeader(kind), fields;
    fixedInputs(Request(kind), header, fields);
    appendSweepDepletionKeys(kind, header);
    return csvRow(header);
}

std::unique_ptr<SweepWriter> sweepCsvWriter(const OutputOptions& options)
{
    return std::make_unique<SweepCsvWriter>(options);
}

std::string fitCsv(const Fit& fit, const OutputOptions& options)
{
    std::vector<std::string> header{"range", "points"}, row{fit.rangeText, std::to_string(fit.points)};
    for (const FitField& f : fitFields(fit)) {
        header.emplace_back(f.key);
        row.push_back(fit.error.empty() ? textFromNumber(f.value) : "");
    }
    header.emplace_back("error");
    row.push_back(fit.error);
    return start(options) + csvRow(header) + csvRow(row);
}

} // namespace kav::calc
