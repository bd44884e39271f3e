#include "tools/CalcImages.h"

#include "common/NumberText.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace kav::calc {

namespace {

std::string programFolder()
{
    // The link names the running executable, so the result does not depend on the working
    // directory or on how the program was called. readlink adds no terminating null, hence the
    // explicit length. The last slash is kept: /opt/bin/calc gives /opt/bin/.
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return "";
    const std::string path(buffer.data(), static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

// "F^-2" as "F⁻²", "cm-3" as "cm⁻³": a unit or power as the plots show it.
std::string superscripts(std::string_view ascii)
{
    static const char* const digits[]
        = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074", "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::string out;
    bool raised = false;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        const char c = ascii[i];
        // "^" raises what follows, and so does the "-" of "cm-3".
        if (c == '^') {
            raised = true;
            continue;
        }
        if (c == '-' && i > 0 && isLetter(ascii[i - 1]) && i + 1 < ascii.size() && isDigit(ascii[i + 1]))
            raised = true;
        if (raised && c == '-') {
            out += "\u207B";
        } else if (raised && isDigit(c)) {
            out += digits[c - '0'];
        } else {
            raised = false;
            out += c;
        }
    }
    return out;
}

// A unit as a caption shows it.
std::string shownUnit(std::string_view unit)
{
    static constexpr std::pair<std::string_view, std::string_view> kShown[]
        = {{"mm2", "mm\u00B2"}, {"cm-3", "cm\u207B\u00B3"}};
    for (const auto& [typed, shown] : kShown)
        if (unit == typed)
            return std::string(shown);
    return std::string(unit);
}

// "junction area 0.1 mm²": the input's meaning (up to its first comma), the
// text as given and the unit.
std::string inputPiece(const KindInput& input, const std::string& text)
{
    const std::string_view meaning(input.meaning);
    std::string piece(meaning.substr(0, meaning.find(',')));
    piece += " " + text;
    if (*input.unit)
        piece += " " + shownUnit(input.unit);
    return piece;
}

// "pn junction", "Schottky junction, n-type".
std::string kindTitle(const Request& request)
{
    std::string title = request.kind->title;
    if (const KindType* type = request.type)
        title += std::string(", ") + type->label;
    return title;
}

// The inputs the Run reads, in the kind's order; the applied voltage as
// `voltage` says when it is given.
std::vector<std::string> inputPieces(const Request& request, const std::string& voltage = "")
{
    std::vector<std::string> pieces;
    const DiodeKind& kind = *request.kind;
    for (std::size_t i = 0; i < kind.inputs.size(); ++i) {
        const KindInput& input = kind.inputs[i];
        if (!kind.reads(input, request.type))
            continue;
        if (input.role == InputRole::AppliedVoltage && !voltage.empty())
            pieces.push_back(voltage);
        else
            pieces.push_back(inputPiece(input, request.texts[i]));
    }
    return pieces;
}

// What each colour of a band diagram means, for its key: the equilibrium
// picture, the picture under the applied voltage (red or blue, as the kind
// chooses from Va) and the junction lines of a pn junction.
std::vector<PictureKey> colourKey(const Request& request, const Result& result)
{
    std::string va;
    const DiodeKind& kind = *request.kind;
    for (std::size_t i = 0; i < kind.inputs.size(); ++i)
        if (kind.inputs[i].role == InputRole::AppliedVoltage)
            va = request.texts[i];
    const double volts = std::strtod(va.c_str(), nullptr);
    const std::string biased = "applied voltage, Va = " + va + " V"
                               + (volts > 0   ? " (forward)"
                                  : volts < 0 ? " (reverse)"
                                              : "");
    const struct {
        Color color;
        PenStyle style;
        std::string meaning;
    } kMeanings[] = {
        {colors::Black, PenStyle::Solid, "thermal equilibrium"},
        {colors::Red, PenStyle::Solid, biased},
        {colors::Blue, PenStyle::Solid, biased},
        {colors::Green, PenStyle::Dot, "junction, thermal equilibrium"},
        {colors::Aqua, PenStyle::Dot, "junction, applied voltage"},
    };
    const std::vector<Color> drawn = colorsDrawn(result.strokes);
    std::vector<PictureKey> key;
    for (const auto& m : kMeanings)
        if (std::find(drawn.begin(), drawn.end(), m.color) != drawn.end())
            key.push_back({m.color, m.style, m.meaning});
    return key;
}

} // namespace

void setLawTexts(PlotData& data, const CapacitanceLaw& law)
{
    data.inverseText = superscripts(law.inverseText);
    data.inverseUnit = superscripts(law.inverseUnit);
    data.dopingSymbol = law.dopingSymbol;
    data.dopingUnit = superscripts(law.dopingUnit);
}

void setFittedLine(PlotData& data, double slope, double intercept, double vbi, double doping, double r2)
{
    if (data.points.empty())
        return;
    // The line over the voltages of the points, drawn on to the voltage axis.
    data.fitted = true;
    data.lineFrom = data.lineTo = vbi;
    for (const PlotPoint& p : data.points) {
        data.lineFrom = std::min(data.lineFrom, p.va);
        data.lineTo = std::max(data.lineTo, p.va);
    }
    data.slope = slope;
    data.intercept = intercept;
    data.vbi = vbi;
    data.doping = doping;
    data.r2 = r2;
}

namespace {

// "fit over Va ≤ 0": the range of a fit, typeset, for the inputs.
std::string fitOver(const std::string& rangeText)
{
    std::string range = rangeText;
    for (std::size_t at; (at = range.find("<=")) != std::string::npos;)
        range.replace(at, 2, "\u2264");
    return "fit over " + range;
}

} // namespace

PlotData plotStart(const Request& request, const VoltageRange& range, const ImageOptions& options)
{
    PlotData data;
    data.options = options;
    data.title = kindTitle(request);
    setLawTexts(data, request.kind->law());
    std::string voltages = "applied voltage " + range.text + " V";
    if (const std::size_t a = range.text.find(':'), b = range.text.rfind(':'); a != std::string::npos && b != a)
        voltages = "applied voltage from " + range.text.substr(0, a) + " V to " + range.text.substr(a + 1, b - a - 1)
                   + " V in steps of " + range.text.substr(b + 1) + " V";
    data.inputs = inputPieces(request, voltages);
    return data;
}

void addPlotPoint(PlotData& data, const DiodeKind& kind, const SweepPoint& p)
{
    if (p.result.status == Status::Ok && std::isfinite(p.inverse))
        data.points.push_back(
            {std::strtod(p.vaText.c_str(), nullptr), p.result.value(kind, ResultRole::BiasCapacitance), p.inverse});
}

void addPlotFit(PlotData& data, const std::optional<Fit>& fit)
{
    if (!fit || !fit->error.empty())
        return;
    data.inputs.push_back(fitOver(fit->rangeText));
    setFittedLine(data, fit->slope, fit->intercept, fit->vbi, fit->doping, fit->r2);
}

PlotData plotData(const Sweep& sweep, const std::optional<Fit>& fit, const ImageOptions& options)
{
    PlotData data = plotStart(sweep.request, sweep.range, options);
    for (const SweepPoint& p : sweep.points)
        addPlotPoint(data, *sweep.request.kind, p);
    addPlotFit(data, fit);
    return data;
}

PlotData plotData(const CvReport& report, const ImageOptions& options)
{
    const CvAnalysis& a = *report.analysis;
    PlotData data;
    data.command = "cv";
    data.options = options;
    // The file's name without its folders.
    data.title = report.source.substr(report.source.rfind('/') + 1) + ", " + a.law->name + " junction";
    data.pointsName = "measured";
    data.capacitanceUnit = superscripts(report.data.unit->name);
    setLawTexts(data, *a.law);
    data.inputs.push_back(report.data.unit->perArea ? "capacitance per area"
                                                    : "junction area " + textFromNumber(a.areaMm2) + " mm\u00B2");
    data.inputs.push_back("relative permittivity " + textFromNumber(a.epsr));
    for (const CvRow& row : a.rows) {
        data.points.push_back({row.va, row.capacitance, row.inverse});
        if (std::isfinite(row.density))
            data.profile.push_back({row.width, row.density});
    }
    if (a.fit.error.empty()) {
        data.inputs.push_back(fitOver(a.fit.rangeText));
        setFittedLine(data, a.fit.slope, a.fit.intercept, a.fit.vbi, a.fit.doping, a.fit.r2);
    }
    // The profile below the two plots of the size asked for.
    if (!data.profile.empty())
        data.options.height = options.height * 3 / 2;
    return data;
}

std::string fileName(const std::string& path)
{
    return path == "-" ? "standard output" : path;
}

PictureData pictureData(const Request& request, const Result& result, const ImageOptions& options)
{
    PictureData data{request.kind->name, result.strokes, options, {}, {}};
    if (!options.caption)
        return data;
    data.caption = {{kindTitle(request)}, inputPieces(request)};
    // In the tool's language with the window's text, as the table says it;
    // the picture shows a typed control character by its picture.
    if (result.status != Status::Ok && !result.messages.empty())
        data.caption.push_back({(result.status == Status::Rejected ? "not computed: " : "the Run ended: ")
                                + explanation(result.messages.back())});
    data.key = colourKey(request, result);
    return data;
}

std::string imageModulePath()
{
    const std::string folder = programFolder();
    // The first readable candidate wins. Only read access is tested, so loading it can still fail
    // later.
    for (const std::string& candidate : {folder + kImageModuleName, folder + "../lib/kavrelon/" + kImageModuleName}) {
        if (access(candidate.c_str(), R_OK) == 0)
            return candidate;
    }
    return "";
}

namespace {

// The module's entry `symbol`, or nullptr with `error` set.
void* moduleEntry(const std::string& module, const char* symbol, std::string& error)
{
    if (module.empty()) {
        error = std::string("the image module ") + kImageModuleName + " is not installed (built without Qt?)";
        return nullptr;
    }
    // Loaded once and kept: Qt cannot be unloaded cleanly.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves the module's undefined symbols while loading, so a missing one shows up
    // here as an error text and not in the middle of drawing.
    if (handle == nullptr) {
        error = std::string("cannot load the image module: ") + dlerror();
        return nullptr;
    }
    void* entry = dlsym(handle, symbol);
    if (entry == nullptr)
        error = std::string("the image module has no ") + symbol;
    return entry;
}

} // namespace

bool writePlot(const PlotData& data, const std::string& path, std::string& error, const std::string& module)
{
    auto* write = reinterpret_cast<WritePlotFunction*>(moduleEntry(module, kWritePlotSymbol, error));
    // A null entry skips the call and leaves the error moduleEntry set; otherwise the module's
    // function is given `error` to fill.
    return write != nullptr && write(&data, path.c_str(), &error);
}

bool writeProfilePlot(const ProfilePlotData& data, const std::string& path, std::string& error,
                      const std::string& module)
{
    auto* write = reinterpret_cast<WriteProfilePlotFunction*>(moduleEntry(module, kWriteProfilePlotSymbol, error));
    return write != nullptr && write(&data, path.c_str(), &error);
}

std::vector<std::string> writePicture(const PictureData& data, const std::vector<PictureFile>& files,
                                      const std::string& module)
{
    std::string error;
    auto* write = reinterpret_cast<WritePictureFunction*>(moduleEntry(module, kWritePictureSymbol, error));
    if (write == nullptr)
        return {error};
    std::vector<std::string> errors;
    std::vector<std::string> failures;
    write(&data, &files, &errors);
    for (std::size_t i = 0; i < files.size() && i < errors.size(); ++i)
        if (!errors[i].empty())
            failures.push_back("cannot write " + fileName(files[i].path) + ": " + errors[i]);
    return failures;
}

} // namespace kav::calc
