// The readable output: the inputs used and the labelled results of one Run;
// the inputs, the rows and the fit of a sweep. Every text that came from
// input is made safe for a terminal.

#include "common/NumberText.h"
#include "tools/CalcOutput.h"

#include <algorithm>
#include <cmath>

namespace kav::calc {

namespace {

// A sweep's first rows are held to find the widths of the columns; the rows
// after them are written as they come, in those widths, a column growing
// from the row on where a value is wider.
constexpr std::size_t kRowsMeasured = 1000;

// A kind without types passes nullptr and shows its title alone; otherwise the type follows, as in
// "Schottky junction, n-type".
std::string title(const DiodeKind& kind, const KindType* type)
{
    std::string t = kind.title;
    if (type)
        t += std::string(", ") + type->label;
    return t;
}

// Width counts bytes, and a longer text is returned whole, never cut.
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

// An input's label: what it means, without the remark after a comma
// ("applied voltage, positive = forward" gives "applied voltage").
std::string inputLabel(const KindInput& input)
{
    const std::string_view meaning = input.meaning;
    return std::string(meaning.substr(0, meaning.find(',')));
}

// "  label   text unit" for each input the type reads, the applied voltage
// left out where the sweep's title gives it; labels padded to `width`.
std::string inputLines(const Request& request, std::size_t width, bool withVoltage)
{
    const DiodeKind& kind = *request.kind;
    std::string out = "inputs:\n";
    for (std::size_t i = 0; i < kind.inputs.size(); ++i) {
        const KindInput& input = kind.inputs[i];
        if (!kind.reads(input, request.type) || (!withVoltage && input.role == InputRole::AppliedVoltage))
            continue;
        out += padded("  " + inputLabel(input), width) + terminalSafe(request.texts[i]);
        // A word ("auto", a material) has no unit.
        const bool word = input.takesWords && request.texts[i].find_first_of("0123456789") == std::string::npos;
        out += *input.unit && !word ? std::string(" ") + input.unit + "\n" : "\n";
    }
    return out;
}

std::size_t inputLabelWidth(const DiodeKind& kind)
{
    std::size_t width = 0;
    for (const KindInput& input : kind.inputs)
        width = std::max(width, inputLabel(input).size());
    return width;
}

// The rows of a sweep: the CSV columns, "-" where a point has no value, the
// messages as standard error has them closing the line unpadded.
class SweepTableWriter : public SweepWriter {
public:
    void begin(const Request& request, const VoltageRange& range, TextBuffer& out) override
    {
        const DiodeKind& kind = *request.kind;
        kind_ = &kind;
        columns_ = sweepColumns(kind);
        out.append(title(kind, request.type) + ": Va " + terminalSafe(range.text) + " (" + std::to_string(range.count)
                   + " points)\n");
        out.append(inputLines(request, inputLabelWidth(kind) + 4, false));
        std::vector<std::string> header = sweepHeader(kind);
        beforeMessage(header, [&](std::vector<std::string>& h) { appendSweepDepletionKeys(kind, h); });
        held_.push_back(std::move(header));
    }

    void point(const SweepPoint& point, TextBuffer& out) override
    {
        std::vector<std::string> row = sweepRow(point, columns_);
        beforeMessage(row, [&](std::vector<std::string>& r) { appendSweepDepletion(*kind_, point.result, r); });
        row.back().clear();
        for (const RunMessage& m : point.result.messages)
            row.back() += (row.back().empty() ? "" : "; ") + m.key + ": " + explained(m);
        if (widths_.empty()) {
            held_.push_back(std::move(row));
            if (held_.size() > kRowsMeasured)
                release(out);
        } else {
            for (std::size_t i = 0; i + 1 < row.size(); ++i)
                widths_[i] = std::max(widths_[i], shown(row[i]).size());
            out.append(line(row));
        }
    }

    void end(const std::optional<Fit>& fit, TextBuffer& out) override
    {
        if (widths_.empty())
            release(out);
        if (fit)
            out.append(fitLines(*fit));
    }

private:
    // The depletion quantities go before the message, which closes the line.
    template <typename Append>
    static void beforeMessage(std::vector<std::string>& row, Append append)
    {
        std::string message = std::move(row.back());
        row.pop_back();
        append(row);
        row.push_back(std::move(message));
    }

    // The widths from the rows held, and those rows.
    void release(TextBuffer& out)
    {
        widths_.assign(held_[0].size(), 0);
        for (auto& row : held_)
            for (std::size_t i = 0; i + 1 < row.size(); ++i)
                widths_[i] = std::max(widths_[i], shown(row[i]).size());
        for (const auto& row : held_)
            out.append(line(row));
        held_.clear();
        held_.shrink_to_fit();
    }

    static std::string shown(const std::string& field) { return field.empty() ? "-" : field; }

    std::string line(const std::vector<std::string>& row) const
    {
        std::string text = " ";
        for (std::size_t i = 0; i < row.size(); ++i)
            text += " " + (i + 1 < row.size() ? padded(shown(row[i]), widths_[i]) : row[i]);
        while (text.back() == ' ')
            text.pop_back();
        return text + "\n";
    }

    const DiodeKind* kind_ = nullptr;
    std::vector<std::size_t> columns_;
    std::vector<std::vector<std::string>> held_;
    std::vector<std::size_t> widths_; // empty while rows are held
};

} // namespace

std::string runTable(const Request& request, const Result& r, const OutputOptions& options)
{
    const DiodeKind& kind = *request.kind;
    std::string out = title(kind, request.type) + ": " + statusName(r.status) + "\n";

    std::size_t width = inputLabelWidth(kind);
    for (const KindResult& f : kind.results)
        width = std::max(width, std::string_view(f.label).size());
    out += inputLines(request, width + 4, true);

    out += "results:\n";
    for (std::size_t i = 0; i < kind.results.size(); ++i) {
        const KindResult& f = kind.results[i];
        out += padded("  " + std::string(f.label), width + 4);
        out += r.results[i] ? *r.results[i] + " " + f.unit : "(not computed)";
        out += "\n";
    }

    out += annexTable(annexesOf(kind, r), width);

    if (options.pixels && !kind.pixels.empty()) {
        out += "  pixels:";
        for (std::size_t i = 0; i < kind.pixels.size(); ++i)
            out += (i == 0 ? " " : ", ") + std::string(kind.pixels[i].name) + " " + std::to_string(r.pixels[i]);
        out += "\n";
    }

    for (const RunMessage& m : r.messages)
        out += "  message (" + m.kind + "): " + explained(m) + "\n";
    return out;
}

std::string fitLines(const Fit& fit)
{
    std::string out = fitHeading(fit);
    if (!fit.error.empty())
        return out + ": " + fit.error + "\n";
    out += ":\n";
    for (const FitField& f : fitFields(fit))
        out += padded("  " + std::string(f.label), 34) + numberText(f.value) + (*f.unit ? " " : "") + f.unit + "\n";
    return out;
}

std::string fitTable(const Fit& fit, const OutputOptions&)
{
    return fitLines(fit);
}

std::unique_ptr<SweepWriter> sweepTableWriter(const OutputOptions&)
{
    return std::make_unique<SweepTableWriter>();
}

} // namespace kav::calc
