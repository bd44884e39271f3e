#include "graded/GradedRun.h"

#include "common/Exceptions.h"
#include "common/Float80.h"
#include "common/NumberText.h"
#include "common/Physics.h"
#include "common/PortableMath.h"
#include "common/RunHost.h"
#include "common/Semiconductor.h"

#include <string>
#include <vector>

namespace kav {

namespace {

// 8^(2^j) and 2^(2^j) for j = 0 ... 12: enough to bring any finite
// extended number into [1, 8) with one pass down the table.
constexpr int kScales = 13;

struct Scales {
    std::vector<Ext> cube{Ext(8)}, root{Ext(2)};
    Scales()
    {
        for (int j = 1; j < kScales; ++j) {
            cube.push_back(cube.back() * cube.back());
            root.push_back(root.back() * root.back());
        }
    }
};

// a < b, quietly: the values here are finite.
bool below(Ext a, Ext b)
{
    unsigned flags = 0;
    return f80::compareQuiet(float80Of(a), float80Of(b), flags) == f80::Order::less;
}

std::string shown(double value)
{
    return textFromNumber(value);
}

double readNumber(RunHost& host, int edit)
{
    return toDouble(numberFromText(host.editText(edit)));
}

// A number the Run cannot do without being positive.
double positive(double value, const char* what)
{
    if (!(value > 0))
        throw GradedError(std::string(what) + " must be positive, not " + shown(value));
    return value;
}

void show(RunHost& host, int edit, double value)
{
    host.setEditText(edit, textFromNumber(value));
}

// nᵢ at 300 K: the material's default model, a model by name, or a number.
double ni300(const semiconductor::Material& material, const std::string& text)
{
    if (text == "default")
        return semiconductor::defaultNiModel(material).ni300;
    if (const semiconductor::NiModel* model = semiconductor::findNiModel(material, text))
        return model->ni300;
    try {
        return toDouble(numberFromText(text));
    } catch (const Exception&) {
        throw GradedError("nᵢ model '" + text + "' is none of default, " + semiconductor::niModelNames(material)
                          + ", nor a density in cm-3");
    }
}

} // namespace

Ext cubeRoot(Ext x)
{
    static const Scales scales;
    Ext m = x, scale = Ext(1);
    for (int j = kScales - 1; j >= 0; --j) {
        if (!below(m, scales.cube[static_cast<std::size_t>(j)])) {
            m = m / scales.cube[static_cast<std::size_t>(j)];
            scale = scale * scales.root[static_cast<std::size_t>(j)];
        }
    }
    for (int j = kScales - 1; j >= 0; --j) {
        if (below(m * scales.cube[static_cast<std::size_t>(j)], Ext(8))) {
            m = m * scales.cube[static_cast<std::size_t>(j)];
            scale = scale / scales.root[static_cast<std::size_t>(j)];
        }
    }
    // From above the root each step lowers y (y³ - m is convex); the first
    // step that does not is rounding.
    Ext y = Ext(2);
    for (;;) {
        const Ext next = y - (y - m / (y * y)) / Ext(3);
        if (!below(next, y))
            break;
        y = next;
    }
    return y * scale;
}

double gradedWidth(double eps, double q, double gradient, Ext v)
{
    return toDouble(cubeRoot(Ext(12) * eps * v / (Ext(q) * gradient)));
}

namespace {

SolvedVbi iterate(double eps, double q, double gradient, double ni, double thermalVoltage)
{
    double v = 1;
    for (int i = 1; i <= graded::kMaxIterations; ++i) {
        const double w = gradedWidth(eps, q, gradient, Ext(v));
        // a W / (2 nᵢ): above 1 for a positive Vbi.
        const double ratio = toDouble(Ext(gradient) * w / (Ext(2) * ni));
        if (!(ratio > 1))
            throw GradedError("no self-consistent diffusion potential: at V = " + shown(v) + " V, a W / 2 = "
                              + shown(gradient * w / 2 / physics::kPerCm3ToPerM3) + " cm-3 is not above nᵢ = "
                              + shown(ni / physics::kPerCm3ToPerM3) + " cm-3 (the gradient is too small for this nᵢ)");
        const double next = toDouble(Ext(2) * thermalVoltage * portableLog(ratio));
        const Ext step = Ext(next) - v;
        if (!below(Ext(next) * Ext(0x1p-50), abs(step)))
            return {next, i};
        v = next;
    }
    throw GradedError("the diffusion potential did not converge in " + std::to_string(graded::kMaxIterations)
                      + " steps (last " + shown(v) + " V)");
}

} // namespace

// The iteration with its fault tests deferred to one at its end, as a stage
// of a Run is checked; only when that finds a fault does it run again with
// a test after every operation, to raise the first fault where it happened.
SolvedVbi solveGradedVbi(double eps, double q, double gradient, double ni, double thermalVoltage)
{
    {
        fpu::DeferChecks defer;
        try {
            const SolvedVbi solved = iterate(eps, q, gradient, ni, thermalVoltage);
            if (!fpu::faultPending())
                return solved;
        } catch (const GradedError&) {
            if (!fpu::faultPending())
                throw;
        }
    }
    fpu::clearFlags();
    return iterate(eps, q, gradient, ni, thermalVoltage);
}

void RunGraded(GradedCalculation& c, RunHost& host)
{
    using namespace graded;
    c.Eps0 = physics::kEps0;
    c.ElemCharge = physics::kElemCharge;
    c.Area = positive(readNumber(host, kAreaEdit), "the area");
    c.Area = toDouble(Ext(c.Area) * physics::kSquareMmToSquareM);
    c.EpsR = positive(readNumber(host, kEpsREdit), "the relative permittivity");
    c.Eps = toDouble(Ext(c.EpsR) * c.Eps0);
    c.Gradient = positive(readNumber(host, kGradientEdit), "the gradient");
    c.Gradient = toDouble(Ext(c.Gradient) * physics::kPerCm4ToPerM4);

    const std::string vbiText = host.editText(kVbiEdit);
    if (vbiText == kSolveVbi) {
        const double temperature = readNumber(host, kTemperatureEdit);
        const std::string materialName = host.editText(kMaterialEdit);
        const semiconductor::Material* material = semiconductor::findMaterial(materialName);
        if (material == nullptr)
            throw GradedError("material '" + materialName + "' is none of " + semiconductor::materialNames());
        const double ni
            = semiconductor::intrinsicDensity(*material, ni300(*material, host.editText(kNiModelEdit)), temperature);
        c.Ni = toDouble(Ext(ni) * physics::kPerCm3ToPerM3);
        const SolvedVbi solved
            = solveGradedVbi(c.Eps, c.ElemCharge, c.Gradient, c.Ni, semiconductor::thermalVoltage(temperature));
        c.Vbi = solved.vbi;
        c.Iterations = solved.iterations;
        show(host, kVbiResultEdit, c.Vbi);
        show(host, kNiResultEdit, ni);
    } else {
        c.Vbi = positive(toDouble(numberFromText(vbiText)), "the diffusion potential");
        show(host, kVbiResultEdit, c.Vbi);
    }

    c.Va = readNumber(host, kVaEdit);
    if (!less(c.Va, c.Vbi)) {
        host.showCannotComputeMessage();
        return;
    }

    c.W0 = gradedWidth(c.Eps, c.ElemCharge, c.Gradient, Ext(c.Vbi));
    c.WBias = gradedWidth(c.Eps, c.ElemCharge, c.Gradient, Ext(c.Vbi) - c.Va);
    c.Capacitance = toDouble(Ext(c.Eps) / c.WBias * c.Area);
    c.Capacitance = toDouble(Ext(c.Capacitance) * physics::kFToPf);
    c.W0 = toDouble(Ext(c.W0) * physics::kMToNm);
    c.WBias = toDouble(Ext(c.WBias) * physics::kMToNm);
    show(host, kW0Edit, c.W0);
    show(host, kWBiasEdit, c.WBias);
    show(host, kCapacitanceEdit, c.Capacitance);
}

} // namespace kav
