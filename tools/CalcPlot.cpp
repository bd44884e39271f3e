/*
 * Turns a sweep and its optional fit into plain plot data, and has that drawn by a function found
 * at run time in a separate module. plotModulePath looks for the module file, and writePlot loads
 * it, looks up the function and calls it. An empty path is how writePlot learns that no module was
 * found.
 */
#include "tools/CalcPlot.h"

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
    // readlink writes no terminating null, so the length has to come from n.
    const std::string path(buffer.data(), static_cast<std::size_t>(n));
    // Keeps the slash so that a file name can be appended: "/opt/bin/tool" gives "/opt/bin/".
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace

PlotData plotData(const Sweep& sweep, const std::optional<Fit>& fit)
{
    PlotData data;
    data.title = sweep.request.kind->title;
    if (const KindType* type = chosenType(sweep.request))
        data.title += std::string(", ") + type->label;
    for (const SweepPoint& p : sweep.points) {
        if (p.run.status == Status::Ok && std::isfinite(p.invC2))
            data.points.push_back(
                {std::strtod(decimalText(p.va).c_str(), nullptr), p.run.value(ResultRole::BiasCapacitance), p.invC2});
    }
    if (fit && fit->error.empty() && !data.points.empty()) {
        // The line over the computed voltages, drawn on to the voltage axis.
        data.fitted = true;
        // Both ends start at vbi so that the line includes it: points from -5 to 0 with vbi 0.7
        // give a line from -5 to 0.7.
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

std::string plotModulePath()
{
    const std::string folder = programFolder();
    for (const std::string& candidate :
         {folder + kPlotModuleName, folder + "../lib/kavrelon/" + kPlotModuleName}) {
        if (access(candidate.c_str(), R_OK) == 0)
            return candidate;
    }
    return "";
}

bool writePlot(const PlotData& data, const std::string& path, std::string& error, const std::string& module)
{
    if (module.empty()) {
        error = std::string("the plot module ") + kPlotModuleName + " is not installed (built without Qt?)";
        return false;
    }
    // Loaded once and kept: Qt cannot be unloaded cleanly.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = std::string("cannot load the plot module: ") + dlerror();
        return false;
    }
    // The lookup is by name alone and checks no types, so the module must be built with the same
    // WritePlotFunction and PlotData as this program.
    auto* write = reinterpret_cast<WritePlotFunction*>(dlsym(handle, kWritePlotSymbol));
    if (write == nullptr) {
        error = std::string("the plot module has no ") + kWritePlotSymbol;
        return false;
    }
    return write(&data, path.c_str(), &error);
}

} // namespace kav::calc
