#include "tools/CvData.h"

#include "common/Exceptions.h"
#include "common/NumberText.h"
#include "tools/CalcRun.h"

#include <array>
#include <optional>

namespace kav::calc {

namespace {

Ext asIs(double value)
{
    return value;
}
Ext fromPico(double value)
{
    return Ext(value) * kExtPico;
}
Ext fromNano(double value)
{
    return Ext(value) / Ext(1e9);
}

constexpr CapacitanceUnit kUnits[] = {
    {"F", "capacitance_F", asIs, false},
    {"pF", "capacitance_pF", fromPico, false},
    {"nF", "capacitance_nF", fromNano, false},
    {"F/cm2", "capacitance_F_per_cm2", asIs, true},
    {"F/cm^2", "capacitance_F_per_cm2", asIs, true},
    {"F/cm\u00B2", "capacitance_F_per_cm2", asIs, true},
    {"F_per_cm2", "capacitance_F_per_cm2", asIs, true},
};

constexpr std::array<std::string_view, 5> kVoltageNames{"v", "va", "vbias", "voltage", "bias"};
constexpr std::array<std::string_view, 5> kCapacitanceNames{"c", "cp", "cs", "cap", "capacitance"};

// A quoted text is shown at most this long in a message.
constexpr std::size_t kShownBytes = 40;

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A text from the file in a message: quoted, cut short, safe for a terminal.
std::string shown(std::string_view text)
{
    if (text.size() > kShownBytes) {
        std::size_t cut = kShownBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
            --cut;
        return "'" + terminalSafe(text.substr(0, cut)) + "...'";
    }
    return "'" + terminalSafe(text) + "'";
}

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& names, std::string_view name)
{
    const std::string l = lower(trimmed(name));
    for (std::string_view n : names)
        if (l == n)
            return true;
    return false;
}

// The fields of a line, quotes removed; nullopt with `error` set when a
// quote is out of place.
std::optional<std::vector<std::string>> fields(std::string_view line, char separator, std::string& error)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        const std::size_t start = i;
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    error = "a quoted field is not closed on its line";
                    return std::nullopt;
                }
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            while (i < line.size() && line[i] == ' ')
                ++i;
            if (i < line.size() && line[i] != separator) {
                error = "text after the closing quote of field " + std::to_string(out.size() + 1);
                return std::nullopt;
            }
        } else {
            const std::size_t end = line.find(separator, start);
            field = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            if (field.find('"') != std::string::npos) {
                error = "a quote inside field " + std::to_string(out.size() + 1) + " that is not quoted";
                return std::nullopt;
            }
            i = end == std::string_view::npos ? line.size() : end;
        }
        out.push_back(std::move(field));
        if (i >= line.size())
            return out;
        ++i; // the separator
    }
}

// A column's name split into its quantity and unit: "C (pF)", "C [pF]",
// "capacitance_pF".
struct ColumnName {
    std::string_view quantity;
    std::string_view unit; // empty: none written
};

ColumnName columnName(std::string_view name)
{
    name = trimmed(name);
    for (const auto& [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
        const auto at = name.rfind(open);
        if (!name.empty() && name.back() == close && at != std::string_view::npos)
            return {trimmed(name.substr(0, at)), trimmed(name.substr(at + 1, name.size() - at - 2))};
    }
    // "NAME_UNIT": a known unit spelling first, which may hold "_" itself.
    for (const CapacitanceUnit& u : kUnits) {
        const std::string_view unit(u.name);
        if (name.size() > unit.size() + 1 && name.substr(name.size() - unit.size()) == unit
            && name[name.size() - unit.size() - 1] == '_')
            return {name.substr(0, name.size() - unit.size() - 1), unit};
    }
    const auto underscore = name.rfind('_');
    if (underscore != std::string_view::npos)
        return {name.substr(0, underscore), name.substr(underscore + 1)};
    return {name, {}};
}

const CapacitanceUnit* findUnit(std::string_view unit)
{
    for (const CapacitanceUnit& u : kUnits)
        if (unit == u.name)
            return &u;
    return nullptr;
}

std::string unitList()
{
    return "F, pF, nF or F/cm2";
}

// The voltage and capacitance columns of a header, or what is wrong with it.
struct Columns {
    std::size_t voltage = 0, capacitance = 0; // from 1; 0 for none
    const CapacitanceUnit* unit = nullptr;
    std::string error;
};

Columns findColumns(const std::vector<std::string>& names)
{
    Columns c;
    std::string voltageProblem, capacitanceProblem;
    const auto column = [&](std::size_t i) { return "column " + std::to_string(i + 1) + " " + shown(names[i]); };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const ColumnName n = columnName(names[i]);
        if (oneOf(kVoltageNames, n.quantity)) {
            if (n.unit != "V") {
                if (voltageProblem.empty())
                    voltageProblem = column(i) + (n.unit.empty() ? " names no unit" : " is not in V")
                                     + ": the voltage column is written as V (V), Va [V] or va_V";
                continue;
            }
            if (c.voltage != 0) {
                c.error = "two voltage columns, " + column(c.voltage - 1) + " and " + column(i);
                return c;
            }
            c.voltage = i + 1;
        } else if (oneOf(kCapacitanceNames, n.quantity)) {
            const CapacitanceUnit* unit = findUnit(n.unit);
            if (unit == nullptr) {
                if (capacitanceProblem.empty())
                    capacitanceProblem = column(i) + (n.unit.empty() ? " names no unit" : " has an unknown unit")
                                         + ": the capacitance is in " + unitList() + ", as in C (pF)";
                continue;
            }
            if (c.capacitance != 0) {
                c.error = "two capacitance columns, " + column(c.capacitance - 1) + " and " + column(i);
                return c;
            }
            c.capacitance = i + 1;
            c.unit = unit;
        }
    }
    if (c.voltage == 0)
        c.error
            = !voltageProblem.empty() ? voltageProblem : "the header names no voltage column (V (V), Va [V] or va_V)";
    else if (c.capacitance == 0)
        c.error
            = !capacitanceProblem.empty()
                  ? capacitanceProblem
                  : "the header names no capacitance column (C (pF), C [nF], capacitance_pF; units " + unitList() + ")";
    return c;
}

// "# decimal-separator: ," -> ','; 0 for a comment of another kind; -1 for a
// hint with a bad value.
int separatorHint(std::string_view comment)
{
    comment = trimmed(comment.substr(1));
    constexpr std::string_view key = "decimal-separator:";
    if (lower(comment.substr(0, key.size())) != key)
        return 0;
    const std::string_view value = trimmed(comment.substr(key.size()));
    if (value == "," || value == ".")
        return value[0];
    return -1;
}

std::string separatorName(char c)
{
    return c == '\t' ? "a tab" : c == ';' ? "';'" : "','";
}

class Reader {
public:
    explicit Reader(CvData& data) : data_(data) {}

    void line(std::size_t number, std::string_view text)
    {
        const std::string_view content = trimmed(text);
        if (content.empty())
            return;
        if (content[0] == '#') {
            comment(number, content);
            return;
        }
        if (data_.headerLine == 0) {
            header(number, text);
            return;
        }
        ++data_.dataLines;
        if (headerOk_)
            point(number, text);
    }

    void end()
    {
        if (data_.headerLine == 0)
            error(0, "no header line: the text holds only comments and blank lines");
        else if (headerOk_ && data_.dataLines == 0)
            error(0, "no data after the header on line " + std::to_string(data_.headerLine));
    }

private:
    void error(std::size_t line, std::string text) { data_.errors.push_back({line, std::move(text)}); }

    void comment(std::size_t number, std::string_view content)
    {
        const int hint = separatorHint(content);
        if (hint == 0)
            return;
        if (hint < 0)
            error(number, "the decimal separator is ',' or '.', as in '# decimal-separator: ,'");
        else if (data_.headerLine != 0)
            error(number,
                  "the decimal separator is given before the header (line " + std::to_string(data_.headerLine) + ")");
        else
            hint_ = static_cast<char>(hint);
    }

    void header(std::size_t number, std::string_view text)
    {
        data_.headerLine = number;
        const char separator = text.find('\t') != std::string_view::npos  ? '\t'
                               : text.find(';') != std::string_view::npos ? ';'
                                                                          : ',';
        data_.fieldSeparator = separator;
        data_.decimalSeparator = hint_ != 0 ? hint_ : separator == ';' ? ',' : '.';
        if (data_.decimalSeparator == separator) {
            error(number, "the fields are separated by " + separatorName(separator)
                              + ", so numbers cannot have a decimal comma");
            return;
        }
        std::string problem;
        const auto names = fields(text, separator, problem);
        if (!names) {
            error(number, "header: " + problem);
            return;
        }
        const Columns c = findColumns(*names);
        if (!c.error.empty()) {
            error(number, "header: " + c.error);
            return;
        }
        columns_ = names->size();
        voltage_ = c.voltage - 1;
        capacitance_ = c.capacitance - 1;
        data_.voltageColumn = terminalSafe(trimmed((*names)[voltage_]));
        data_.capacitanceColumn = terminalSafe(trimmed((*names)[capacitance_]));
        data_.unit = c.unit;
        headerOk_ = true;
    }

    void point(std::size_t number, std::string_view text)
    {
        std::string problem;
        const auto f = fields(text, data_.fieldSeparator, problem);
        if (!f) {
            error(number, problem);
            return;
        }
        if (f->size() != columns_) {
            error(number, std::to_string(f->size()) + (f->size() == 1 ? " field" : " fields") + " where the header has "
                              + std::to_string(columns_) + " (separated by " + separatorName(data_.fieldSeparator)
                              + ")");
            return;
        }
        double va = 0, c = 0;
        if (!number_((*f)[voltage_], "voltage", va, problem)
            || !number_((*f)[capacitance_], "capacitance", c, problem)) {
            error(number, problem);
            return;
        }
        if (!(c > 0)) {
            error(number, "capacitance " + shown(trimmed((*f)[capacitance_])) + " is not positive");
            return;
        }
        data_.points.push_back({number, va, c});
    }

    // A field as a number by the program's number entry, with the file's
    // decimal separator.
    bool number_(const std::string& field, const char* what, double& value, std::string& problem)
    {
        const std::string_view text = trimmed(field);
        if (text.empty()) {
            problem = std::string("no ") + what + " (the field is empty)";
            return false;
        }
        if (text.find_first_of("0123456789") == std::string_view::npos) {
            problem = std::string(what) + " " + shown(text) + " is not a number";
            return false;
        }
        const char other = data_.decimalSeparator == ',' ? '.' : ',';
        if (text.find(other) != std::string_view::npos) {
            problem = std::string(what) + " " + shown(text) + " has "
                      + (other == '.' ? "a full stop, but this file's decimal separator is a comma"
                                      : "a comma, but this file's decimal separator is a full stop")
                      + " (a '# decimal-separator: " + other + "' line before the header says otherwise)";
            return false;
        }
        std::string entry(text);
        for (char& ch : entry)
            if (ch == ',')
                ch = '.';
        try {
            value = toDouble(numberFromText(entry));
        } catch (const EConvertError&) {
            problem = std::string(what) + " " + shown(text) + " is not a number";
            return false;
        } catch (const EMathError&) {
            problem = std::string(what) + " " + shown(text) + " is beyond the range of numbers";
            return false;
        }
        return true;
    }

    CvData& data_;
    char hint_ = 0;
    bool headerOk_ = false;
    std::size_t columns_ = 0, voltage_ = 0, capacitance_ = 0;
};

} // namespace

std::span<const CapacitanceUnit> capacitanceUnits()
{
    return kUnits;
}

CvData readCvData(std::string_view text)
{
    CvData data;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Reader reader(data);
    std::size_t number = 0, start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string_view line
            = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        reader.line(++number, line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    reader.end();
    return data;
}

} // namespace kav::calc
