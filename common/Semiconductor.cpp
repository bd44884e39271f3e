#include "common/Semiconductor.h"

#include "common/NumberText.h"
#include "common/PortableMath.h"

#include <cmath>
#include <limits>

namespace kav::semiconductor {

namespace {

constexpr NiModel kSiModels[] = {
    {"altermatt2003", 9.65e9, "Altermatt et al. 2003; Sze & Ng 2007"},
    {"sproul-green1991", 1.0e10, "Sproul & Green 1991; Pierret"},
    {"sze1981", 1.45e10, "Sze 1981; Kasap 2002"},
    {"neamen", 1.5e10, "Neamen"},
};
constexpr NiModel kGeModels[] = {
    {"sze-ng2007", 2.0e13, "Sze & Ng 2007"},
    {"neamen", 2.4e13, "Neamen; older texts"},
};
constexpr NiModel kGaAsModels[] = {
    {"sze-ng2007", 2.1e6, "Sze & Ng 2007"},
    {"neamen", 1.8e6, "Neamen; older texts"},
};

// Eg(0), α, β (Thurmond 1975), εr, χ, Nc and Nv at 300 K (Sze & Ng 2007).
constexpr Material kMaterials[] = {
    {"si", "Si", 1.17, 4.73e-4, 636, 11.9, 4.05, 2.86e19, 2.66e19, kSiModels},
    {"ge", "Ge", 0.7437, 4.774e-4, 235, 16.0, 4.0, 1.04e19, 6.0e18, kGeModels},
    {"gaas", "GaAs", 1.519, 5.405e-4, 204, 12.9, 4.07, 4.7e17, 9.0e18, kGaAsModels},
};

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

std::string number(double value)
{
    return textFromNumber(value);
}

// (T / 300)^(3/2) as t √t: the square root is correctly rounded everywhere.
double threeHalvesPower(double temperature)
{
    const double t = temperature / kReferenceTemperature;
    return t * std::sqrt(t);
}

void checkPositive(double value, const char* what)
{
    if (!(value > 0) || !std::isfinite(value))
        throw SemiconductorError(Problem::Parameter, std::string(what) + " must be positive, not " + number(value));
}

void checkDensity(double value, const char* what)
{
    if (!(value > 0) || !std::isfinite(value))
        throw SemiconductorError(Problem::Density,
                                 std::string(what) + " must be a positive density in cm-3, not " + number(value));
}

// Eg(T) without the checks.
double varshni(const Material& m, double temperature)
{
    return m.eg0 - m.alpha * temperature * temperature / (temperature + m.beta);
}

double kTq(double temperature)
{
    return kBoltzmann * temperature / kElementaryCharge;
}

} // namespace

std::span<const Material> materials()
{
    return kMaterials;
}

const Material* findMaterial(std::string_view name)
{
    for (const Material& m : kMaterials)
        if (sameName(name, m.name))
            return &m;
    return nullptr;
}

std::string materialNames()
{
    std::vector<std::string> names;
    for (const Material& m : kMaterials)
        names.emplace_back(m.name);
    return joined(names);
}

Material customMaterial(double eg0, double alpha, double beta, double epsR, double affinity, double nc300, double nv300)
{
    return Material{"custom", "custom", eg0, alpha, beta, epsR, affinity, nc300, nv300, {}};
}

const NiModel* findNiModel(const Material& material, std::string_view name)
{
    for (const NiModel& model : material.niModels)
        if (sameName(name, model.name))
            return &model;
    return nullptr;
}

const NiModel& defaultNiModel(const Material& material)
{
    if (material.niModels.empty())
        throw SemiconductorError(Problem::NiModel,
                                 std::string("the material ") + material.name + " has no nᵢ model: give nᵢ at 300 K");
    return material.niModels[0];
}

std::string niModelNames(const Material& material)
{
    std::vector<std::string> names;
    for (const NiModel& model : material.niModels)
        names.emplace_back(model.name);
    return joined(names);
}

void checkTemperature(double temperature)
{
    if (!(temperature >= kMinTemperature && temperature <= kMaxTemperature))
        throw SemiconductorError(Problem::Temperature, "temperature " + number(temperature) + " K is outside "
                                                           + number(kMinTemperature) + " K to "
                                                           + number(kMaxTemperature) + " K");
}

namespace {

// The values of the band-gap law.
void checkGapLaw(const Material& m)
{
    checkPositive(m.eg0, "the band gap at 0 K (eV)");
    if (!(m.alpha >= 0) || !std::isfinite(m.alpha))
        throw SemiconductorError(Problem::Parameter,
                                 "the Varshni alpha (eV/K) must be 0 or more, not " + number(m.alpha));
    if (!(m.beta >= 0) || !std::isfinite(m.beta))
        throw SemiconductorError(Problem::Parameter, "the Varshni beta (K) must be 0 or more, not " + number(m.beta));
}

} // namespace

void checkMaterial(const Material& m)
{
    checkGapLaw(m);
    checkPositive(m.nc300, "Nc at 300 K (cm-3)");
    checkPositive(m.nv300, "Nv at 300 K (cm-3)");
}

double thermalVoltage(double temperature)
{
    checkTemperature(temperature);
    return kTq(temperature);
}

double bandGap(const Material& material, double temperature)
{
    checkTemperature(temperature);
    checkGapLaw(material);
    const double eg = varshni(material, temperature);
    if (!(eg > 0))
        throw SemiconductorError(Problem::Parameter, "the band gap at " + number(temperature) + " K comes out as "
                                                         + number(eg) + " eV: not positive");
    return eg;
}

double conductionDensity(const Material& material, double temperature)
{
    checkTemperature(temperature);
    checkPositive(material.nc300, "Nc at 300 K (cm-3)");
    return material.nc300 * threeHalvesPower(temperature);
}

double valenceDensity(const Material& material, double temperature)
{
    checkTemperature(temperature);
    checkPositive(material.nv300, "Nv at 300 K (cm-3)");
    return material.nv300 * threeHalvesPower(temperature);
}

double intrinsicDensity(const Material& material, double ni300, double temperature)
{
    if (!(ni300 > 0) || !std::isfinite(ni300))
        throw SemiconductorError(Problem::NiModel,
                                 "nᵢ at 300 K must be a positive density in cm-3, not " + number(ni300));
    const double eg = bandGap(material, temperature);
    const double eg300 = bandGap(material, kReferenceTemperature);
    const double exponent = -(eg / kTq(temperature) - eg300 / kTq(kReferenceTemperature)) / 2;
    const double ni = ni300 * threeHalvesPower(temperature) * portableExp(exponent);
    if (!(ni >= std::numeric_limits<double>::min()) || !std::isfinite(ni))
        throw SemiconductorError(Problem::NiModel, "nᵢ at " + number(temperature) + " K is out of the number range ("
                                                       + number(ni) + " cm-3)");
    return ni;
}

Conditions conditions(const Material& material, double temperature)
{
    return Conditions{material, temperature, defaultNiModel(material).ni300};
}

BandValues bandValues(const Conditions& c)
{
    const double T = c.temperature;
    return BandValues{T,
                      thermalVoltage(T),
                      bandGap(c.material, T),
                      intrinsicDensity(c.material, c.ni300, T),
                      conductionDensity(c.material, T),
                      valenceDensity(c.material, T)};
}

std::string DegeneracyWarning::text() const
{
    const bool n = side == DopingType::N;
    return std::string(n ? "donor" : "acceptor") + " density " + number(density)
           + " cm-3 is above the degeneracy limit 0.05 " + (n ? "Nc" : "Nv") + " = " + number(limit) + " cm-3";
}

std::vector<DegeneracyWarning> degeneracyWarnings(const BandValues& bands, std::optional<double> na,
                                                  std::optional<double> nd)
{
    std::vector<DegeneracyWarning> warnings;
    const double nLimit = kDegeneracyFraction * bands.nc;
    const double pLimit = kDegeneracyFraction * bands.nv;
    if (nd && *nd > nLimit)
        warnings.push_back({DopingType::N, *nd, nLimit});
    if (na && *na > pLimit)
        warnings.push_back({DopingType::P, *na, pLimit});
    return warnings;
}

namespace {

void checkBuiltIn(double vbi)
{
    if (!(vbi > 0) || !std::isfinite(vbi))
        throw SemiconductorError(Problem::NoBuiltInPotential, "the built-in potential comes out as " + number(vbi)
                                                                  + " V: not positive, so there is no depletion layer");
}

} // namespace

BuiltInPotential pnBuiltInPotential(const Conditions& c, double na, double nd)
{
    checkDensity(na, "the acceptor density");
    checkDensity(nd, "the donor density");
    BuiltInPotential r;
    r.bands = bandValues(c);
    const double ni = r.bands.ni;
    const double ratio = na / ni * (nd / ni);
    if (!(ratio > 1))
        throw SemiconductorError(Problem::NoBuiltInPotential, "Na Nd = " + number(na * nd)
                                                                  + " cm-6 is not above nᵢ² = " + number(ni * ni)
                                                                  + " cm-6: there is no built-in potential");
    r.vbi = r.bands.thermalVoltage * portableLog(ratio);
    checkBuiltIn(r.vbi);
    r.warnings = degeneracyWarnings(r.bands, na, nd);
    return r;
}

BuiltInPotential schottkyBuiltInPotential(const Conditions& c, DopingType type, double density, const Barrier& barrier)
{
    const bool n = type == DopingType::N;
    checkDensity(density, n ? "the donor density" : "the acceptor density");
    BuiltInPotential r;
    r.bands = bandValues(c);
    if (!std::isfinite(barrier.value))
        throw SemiconductorError(Problem::Barrier, barrier.kind == Barrier::Kind::Height
                                                       ? "the barrier height (V) must be a number"
                                                       : "the work function (eV) must be a number");
    if (barrier.kind == Barrier::Kind::Height) {
        r.barrier = barrier.value;
    } else {
        r.affinity = barrier.affinity.value_or(c.material.affinity);
        if (!std::isfinite(r.affinity))
            throw SemiconductorError(Problem::Barrier, "the electron affinity (eV) must be a number");
        // Schottky–Mott: ΦBn = φm - χ, ΦBp = Eg/q + χ - φm.
        r.barrier = n ? barrier.value - r.affinity : r.bands.bandGap + r.affinity - barrier.value;
    }
    const double states = n ? r.bands.nc : r.bands.nv;
    r.vbi = r.barrier - r.bands.thermalVoltage * portableLog(states / density);
    checkBuiltIn(r.vbi);
    r.warnings = degeneracyWarnings(r.bands, n ? std::nullopt : std::optional<double>(density),
                                    n ? std::optional<double>(density) : std::nullopt);
    return r;
}

} // namespace kav::semiconductor
