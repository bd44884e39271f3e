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

} // namespace

PlotData plotData(const Sweep& sweep, const std::optional<Fit>& fit)
{
    PlotData data;
    data.title = sweep.request.kind->title;
    if (const KindType* type = sweep.request.type)
        data.title += std::string(", ") + type->label;
    for (const SweepPoint& p : sweep.points) {
        if (p.result.status == Status::Ok && std::isfinite(p.invC2))
            data.points.push_back({std::strtod(decimalText(p.va).c_str(), nullptr),
                                   p.result.value(*sweep.request.kind, ResultRole::BiasCapacitance), p.invC2});
    }
    if (fit && fit->error.empty() && !data.points.empty()) {
        // The line over the computed voltages, drawn on to the voltage axis.
        data.fitted = true;
        data.lineFrom = data.lineTo = fit->vbi;
        for (const PlotPoint& p : data.points) {
            data.lineFrom = std::min(data.lineFrom, p.va);
            data.lineTo = std::max(data.lineTo, p.va);
        }
        data.slope = fit->slope;
        data.intercept = fit->intercept;
        data.vbi = fit->vbi;
        data.density = fit->density;
        data.r2 = fit->r2;
    }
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
