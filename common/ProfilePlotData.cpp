#include "common/ProfilePlotData.h"

namespace kav {

ProfileCurve profileCurve(const depletion::Layer& layer, std::span<const depletion::ProfileSample> samples)
{
    ProfileCurve c{};
    for (const depletion::ProfileSample& p : samples) {
        c.rho.push_back(p.rho / 1e6);     // C/m³ to C/cm³
        c.field.push_back(p.field / 100); // V/m to V/cm
        c.potential.push_back(p.potential);
        c.ec.push_back(p.ec);
        c.ev.push_back(p.ev);
    }
    c.emax = depletion::quantity(layer, "emax");     // V/cm, the shape's own closed form
    c.charge = depletion::quantity(layer, "charge"); // C/cm²
    return c;
}

std::vector<double> nanometres(std::span<const double> metres)
{
    std::vector<double> nm;
    nm.reserve(metres.size());
    for (double m : metres)
        nm.push_back(m * 1e9);
    return nm;
}

} // namespace kav
