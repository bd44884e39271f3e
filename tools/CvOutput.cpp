// Measured C–V data in every output format: the points with their width,
// 1/C^n and apparent doping, the fit with its standard errors, or the bad
// lines of the text.

#include "common/NumberText.h"
#include "tools/CalcOutput.h"
#include "tools/JsonWriter.h"
#include "tools/TextBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kav::calc {

namespace {

std::string numberText(double value)
{
    return std::isnan(value) ? "" : textFromNumber(value);
}

std::string lineName(std::size_t line)
{
    return line == 0 ? "the text" : "line " + std::to_string(line);
}

std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.resize(width, ' ');
    return text;
}

// The columns of the points.
std::vector<std::string> pointHeader(const CvReport& r)
{
    return {"line", "va_V", r.data.unit->key, r.analysis->law->inverseKey, "w_nm", "density_cm3"};
}

std::vector<std::string> pointRow(const CvRow& row)
{
    return {std::to_string(row.line), numberText(row.va),    numberText(row.capacitance),
            numberText(row.inverse),  numberText(row.width), numberText(row.density)};
}

std::string csvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + csvField(fields[i]);
    return line + "\n";
}

std::string settingsText(const CvAnalysis& a, const CvData& d)
{
    std::string text = std::string(a.law->name) + " junction (" + a.law->inverseText + "), ";
    text += d.unit->perArea ? "capacitance per area (taken as 1 cm2)" : "area " + numberText(a.areaMm2) + " mm2";
    return text + ", epsr " + numberText(a.epsr);
}

// --- JSON, member by member, each in room of its own ---

class JsonOut {
public:
    explicit JsonOut(TextBuffer& out) : out_(out) {}

    JsonOut& open(char bracket, std::string_view key = {})
    {
        JsonWriter w(start(key, 2));
        w << bracket;
        out_.commit(w.end());
        first_.push_back(true);
        return *this;
    }
    JsonOut& close(char bracket)
    {
        first_.pop_back();
        out_.append(bracket);
        return *this;
    }
    JsonOut& text(std::string_view key, std::string_view value)
    {
        JsonWriter w(start(key, JsonWriter::stringRoom(value)));
        w.string(value);
        out_.commit(w.end());
        return *this;
    }
    JsonOut& number(std::string_view key, double value)
    {
        JsonWriter w(start(key, JsonWriter::kNumberRoom));
        w.number(value);
        out_.commit(w.end());
        return *this;
    }
    JsonOut& integer(std::string_view key, std::uint64_t value)
    {
        JsonWriter w(start(key, JsonWriter::kIntegerRoom));
        w.integer(value);
        out_.commit(w.end());
        return *this;
    }
    JsonOut& boolean(std::string_view key, bool value)
    {
        JsonWriter w(start(key, 5));
        w << (value ? "true" : "false");
        out_.commit(w.end());
        return *this;
    }

private:
    // Room for a separator, the key and `value` bytes, with the separator
    // and the key written; the value goes at the pointer returned.
    char* start(std::string_view key, std::size_t value)
    {
        JsonWriter w(out_.reserve(1 + JsonWriter::stringRoom(key) + 1 + value));
        if (!first_.empty()) {
            if (!first_.back())
                w << ',';
            first_.back() = false;
        }
        if (!key.empty())
            w.key(key);
        out_.commit(w.end());
        return out_.reserve(value);
    }

    TextBuffer& out_;
    std::vector<bool> first_;
};

// "fit": {"range", "points", then "error" or each value and its error}.
void fitJson(JsonOut& j, const CvAnalysis& a)
{
    j.open('{', "fit").text("range", a.fit.rangeText).integer("points", a.fit.points);
    if (!a.fit.error.empty()) {
        j.text("error", a.fit.error);
    } else {
        for (const CvFitField& f : cvFitFields(a)) {
            j.number(f.key, f.value);
            if (f.hasError)
                j.number(f.key + "_stderr", f.error);
        }
    }
    j.close('}');
}

void errorsJson(JsonOut& j, const CvData& d)
{
    j.open('[', "errors");
    for (const CvLineError& e : d.errors)
        j.open('{').integer("line", e.line).text("error", e.text).close('}');
    j.close(']');
}

} // namespace

std::string cvFitTable(const CvReport& r, const OutputOptions&)
{
    const CvAnalysis& a = *r.analysis;
    std::string out = fitHeading(*a.law, a.fit.points, a.fit.rangeText);
    if (!a.fit.error.empty())
        return out + ": " + a.fit.error + "\n";
    out += ":\n";
    for (const CvFitField& f : cvFitFields(a)) {
        const std::string unit = *f.unit ? std::string(" ") + f.unit : "";
        std::string line = padded("  " + std::string(f.label), 34) + padded(numberText(f.value) + unit, 30);
        if (f.hasError)
            line += "+- " + (std::isnan(f.error) ? "-" : numberText(f.error) + unit);
        while (line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    return out;
}

std::string cvTable(const CvReport& r, const OutputOptions&)
{
    const CvData& d = r.data;
    std::string out = "C-V data, " + terminalSafe(r.source) + ": ";
    if (!r.analysis) {
        out += std::to_string(d.errors.size()) + (d.errors.size() == 1 ? " bad line\n" : " bad lines\n");
        for (const CvLineError& e : d.errors)
            out += "  " + lineName(e.line) + ": " + e.text + "\n";
        return out;
    }
    const CvAnalysis& a = *r.analysis;
    out += std::to_string(d.points.size()) + " points (voltage '" + d.voltageColumn + "', capacitance '"
           + d.capacitanceColumn + "', decimal separator '" + d.decimalSeparator + "')\n";
    out += "  " + settingsText(a, d) + "\n";

    out += cvFitTable(r);

    out += "apparent doping profile from the local slope of 1/C^2";
    if (!a.profileError.empty())
        out += ": " + a.profileError;
    out += ":\n";
    std::vector<std::vector<std::string>> rows{pointHeader(r)};
    for (const CvRow& row : a.rows)
        rows.push_back(pointRow(row));
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i].empty())
                row[i] = "-";
            widths[i] = std::max(widths[i], row[i].size());
        }
    for (const auto& row : rows) {
        std::string line = " ";
        for (std::size_t i = 0; i < row.size(); ++i)
            line += " " + padded(row[i], widths[i]);
        while (line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    return out;
}

std::string cvCsv(const CvReport& r, const OutputOptions& options)
{
    std::string out = options.bom ? std::string(kUtf8Bom) : std::string();
    if (!r.analysis) {
        out += "line,error\n";
        for (const CvLineError& e : r.data.errors)
            out += std::to_string(e.line) + "," + csvField(e.text) + "\n";
        return out;
    }
    // The points alone: the fit goes beside them (standard error or
    // --fit-out), as a sweep's does.
    out += csvLine(pointHeader(r));
    for (const CvRow& row : r.analysis->rows)
        out += csvLine(pointRow(row));
    return out;
}

std::string cvFitCsv(const CvReport& r, const OutputOptions& options)
{
    const CvAnalysis& a = *r.analysis;
    std::vector<std::string> header{"range", "points"}, row{a.fit.rangeText, std::to_string(a.fit.points)};
    for (const CvFitField& f : cvFitFields(a)) {
        header.push_back(f.key);
        row.push_back(a.fit.error.empty() ? numberText(f.value) : "");
        if (f.hasError) {
            header.push_back(f.key + "_stderr");
            row.push_back(a.fit.error.empty() ? numberText(f.error) : "");
        }
    }
    header.emplace_back("error");
    row.push_back(a.fit.error);
    return (options.bom ? std::string(kUtf8Bom) : std::string()) + csvLine(header) + csvLine(row);
}

std::string cvJson(const CvReport& r, const OutputOptions&)
{
    const CvData& d = r.data;
    TextBuffer out;
    JsonOut j(out);
    j.open('{').text("source", r.source);
    if (!r.analysis) {
        j.text("status", "bad_data");
        errorsJson(j, d);
        j.close('}');
        out.append('\n');
        return out.str();
    }
    const CvAnalysis& a = *r.analysis;
    j.text("status", "ok");
    j.open('{', "columns").text("voltage", d.voltageColumn).text("capacitance", d.capacitanceColumn).close('}');
    j.text("unit", d.unit->name).text("decimal_separator", std::string(1, d.decimalSeparator));
    j.text("junction", a.law->name).number("area_mm2", a.areaMm2).boolean("per_area", d.unit->perArea);
    j.number("epsr", a.epsr);

    const std::vector<std::string> keys = pointHeader(r);
    j.open('[', "points");
    for (const CvRow& row : a.rows) {
        j.open('{').integer(keys[0], row.line).number(keys[1], row.va).number(keys[2], row.capacitance);
        j.number(keys[3], row.inverse).number(keys[4], row.width).number(keys[5], row.density).close('}');
    }
    j.close(']');

    fitJson(j, a);
    if (!a.profileError.empty())
        j.text("profile_error", a.profileError);
    j.close('}');
    out.append('\n');
    return out.str();
}

std::string cvFitJson(const CvReport& r, const OutputOptions&)
{
    const CvAnalysis& a = *r.analysis;
    TextBuffer out;
    JsonOut j(out);
    j.open('{').text("source", r.source).text("junction", a.law->name);
    fitJson(j, a);
    j.close('}');
    out.append('\n');
    return out.str();
}

} // namespace kav::calc
