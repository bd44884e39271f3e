#include "tools/CalcImages.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kav::calc {

namespace {

std::string programFolder()
{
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

PlotData plotData(const Sweep& sweep, const std::optional<Fit>& fit)
{
    PlotData data;
    data.title = sweep.request.kind->title;
    if (const KindType* type = sweep.request.type)
        data.title += std::string(", ") + type->label;
    setLawTexts(data, sweep.request.kind->law());
    for (const SweepPoint& p : sweep.points) {
        if (p.result.status == Status::Ok && std::isfinite(p.inverse))
            data.points.push_back({std::strtod(decimalText(p.va).c_str(), nullptr),
                                   p.result.value(*sweep.request.kind, ResultRole::BiasCapacitance), p.inverse});
    }
    if (fit && fit->error.empty())
        setFittedLine(data, fit->slope, fit->intercept, fit->vbi, fit->doping, fit->r2);
    return data;
}

PlotData plotData(const CvReport& report)
{
    const CvAnalysis& a = *report.analysis;
    PlotData data;
    data.command = "cv";
    // The file's name without its folders.
    data.title = report.source.substr(report.source.rfind('/') + 1) + ", " + a.law->name + " junction";
    data.pointsName = "measured";
    data.capacitanceUnit = superscripts(report.data.unit->name);
    setLawTexts(data, *a.law);
    for (const CvRow& row : a.rows) {
        data.points.push_back({row.va, row.capacitance, row.inverse});
        if (std::isfinite(row.density))
            data.profile.push_back({row.width, row.density});
    }
    if (a.fit.error.empty())
        setFittedLine(data, a.fit.slope, a.fit.intercept, a.fit.vbi, a.fit.doping, a.fit.r2);
    return data;
}

PictureData pictureData(const Request& request, const Result& result)
{
    return PictureData{request.kind->name, result.strokes};
}

std::string imageModulePath()
{
    const std::string folder = programFolder();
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
            failures.push_back("cannot write " + files[i].path + ": " + errors[i]);
    return failures;
}

} // namespace kav::calc
