// The depletion layers of computed Runs: the field, charge, capacitance per
// area and drops, and the profiles, for textbook-style exercises (material,
// temperature, nᵢ source; Vbi from the doping, then the Run). References
// come from MPFR by the other form of each formula (Emax = q Nd xn / ε, not
// 2V/W; the drop as q Na xp² / 2ε), and the identities between the printed
// results are columns of the table.

#include "common/Depletion.h"
#include "common/NumberText.h"
#include "common/RecordingHost.h"
#include "common/Semiconductor.h"
#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/MpfrReal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace {

using namespace kav;
using namespace kav::semiconductor;
using mpfrreal::Real;
using mpfrreal::relativeError;

constexpr double kTolerance = 1e-12;
// Between texts of 15 significant digits.
constexpr double kPrinted = 2e-14;

struct Exercise {
    const char* name;
    const DiodeKind& kind;
    const char* type; // nullptr for pn
    const char* material;
    double temperature;
    const char* niModel;
    std::map<std::string, std::string> inputs; // besides vbi
    std::optional<Barrier> barrier;            // Schottky
};

const Exercise kExercises[] = {
    {"window defaults", pnKind(), nullptr, "si", 300, "altermatt2003", {{"na", "1e18"}, {"nd", "1e15"}}, {}},
    {"one-sided, reverse",
     pnKind(),
     nullptr,
     "si",
     300,
     "neamen",
     {{"na", "2e17"}, {"nd", "1e15"}, {"va", "-5"}, {"epsr", "11.7"}},
     {}},
    {"warm silicon", pnKind(), nullptr, "si", 350, "sze1981", {{"na", "1e17"}, {"nd", "1e16"}, {"va", "-2"}}, {}},
    {"symmetric germanium",
     pnKind(),
     nullptr,
     "ge",
     300,
     "neamen",
     {{"na", "1e16"}, {"nd", "1e16"}, {"va", "0"}, {"epsr", "16"}, {"area", "0.05"}},
     {}},
    {"hot gallium arsenide",
     pnKind(),
     nullptr,
     "gaas",
     400,
     "sze-ng2007",
     {{"na", "1e17"}, {"nd", "3e17"}, {"va", "-1"}, {"epsr", "12.9"}},
     {}},
    {"forward, cold",
     pnKind(),
     nullptr,
     "si",
     200,
     "sproul-green1991",
     {{"na", "5e15"}, {"nd", "2e17"}, {"va", "0.3"}},
     {}},
    {"Schottky n, barrier",
     schottkyKind(),
     "n",
     "si",
     300,
     "altermatt2003",
     {{"nd", "1e16"}, {"va", "-2"}},
     Barrier::height(0.8)},
    {"Au on n-GaAs",
     schottkyKind(),
     "n",
     "gaas",
     300,
     "sze-ng2007",
     {{"nd", "1e17"}, {"va", "-1"}, {"epsr", "12.9"}},
     Barrier::fromWorkFunction(5.1)},
    {"Schottky p, cold",
     schottkyKind(),
     "p",
     "si",
     250,
     "altermatt2003",
     {{"na", "1e16"}, {"va", "0.1"}},
     Barrier::height(0.5)},
};

struct Ran {
    std::vector<depletion::Layer> layers;
    std::map<std::string, std::string> results; // by key
    double vbi = 0, va = 0, na = 0, nd = 0, epsR = 0, area = 0;
};

double number(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// Vbi from the doping, then the Run with its text.
Ran runExercise(const Exercise& e)
{
    const DiodeKind& kind = e.kind;
    const Material& material = *findMaterial(e.material);
    const Conditions c{material, e.temperature, findNiModel(material, e.niModel)->ni300};
    std::vector<std::string> texts;
    for (const KindInput& input : kind.inputs)
        texts.push_back(e.inputs.count(input.name) ? e.inputs.at(input.name) : input.defaultText);
    const auto text = [&](const char* name) { return texts[kind.findInput(name) - kind.inputs.data()]; };

    Ran r;
    const bool pn = e.type == nullptr;
    const bool n = pn || std::string(e.type) == "n";
    r.na = pn || !n ? number(text("na")) : 0;
    r.nd = n ? number(text("nd")) : 0;
    const BuiltInPotential b
        = pn ? pnBuiltInPotential(c, r.na, r.nd)
             : schottkyBuiltInPotential(c, n ? DopingType::N : DopingType::P, n ? r.nd : r.na, *e.barrier);
    texts[kind.findInput("vbi") - kind.inputs.data()] = textFromNumber(b.vbi);
    r.vbi = number(textFromNumber(b.vbi));
    r.va = number(text("va"));
    r.epsR = number(text("epsr"));
    r.area = number(text("area"));

    RecordingHost host;
    std::vector<std::int32_t> pixels;
    RunOutcome outcome{pixels, r.layers};
    kind.run(texts, e.type ? kind.findType(e.type) : nullptr, host, outcome);
    for (const KindResult& result : kind.results)
        r.results[result.key] = host.text(result.edit);
    return r;
}

// The value of a layer's quantity by key stem.
double quantityOf(const depletion::Layer& l, std::string_view key)
{
    for (const depletion::Quantity& q : l.shape->quantities)
        if (key == q.key)
            return q.value(l);
    ADD_FAILURE() << "no quantity " << key;
    return 0;
}

double printed(double v)
{
    return number(textFromNumber(v));
}

TEST(depletion, quantities_of_textbook_exercises)
{
    for (const Exercise& e : kExercises) {
        SCOPED_TRACE(e.name);
        const Ran r = runExercise(e);
        ASSERT_EQ(r.layers.size(), 2u);
        const bool pn = e.type == nullptr;
        const Real q(1.602e-19), eps = Real(r.epsR) * Real(8.854e-12);
        const Real na = Real(r.na) * Real(1e6), nd = Real(r.nd) * Real(1e6);
        const char* widthKey[] = {"w0_nm", "wbias_nm"};
        for (int s = 0; s < 2; ++s) {
            const depletion::Layer& l = r.layers[static_cast<std::size_t>(s)];
            const Real v = s == 0 ? Real(r.vbi) : Real(r.vbi) - Real(r.va);
            const Real w(l.width);
            // The layer holds the Run's own width and inputs.
            EXPECT_LT(relativeError(l.width * 1e9, Real(number(r.results.at(widthKey[s])))), kPrinted);
            EXPECT_LT(relativeError(l.v, v), kTolerance);

            // Emax = q Nd xn / ε (pn), q N W / ε (Schottky).
            const Real side = pn ? w * na / (na + nd) : w;
            const Real density = pn ? nd : (r.nd > 0 ? nd : na);
            const Real emax = q * density * side / eps;
            EXPECT_LT(relativeError(quantityOf(l, "emax"), emax / Real(100)), kTolerance);
            EXPECT_LT(relativeError(quantityOf(l, "charge"), q * density * side / Real(1e4)), kTolerance);
            EXPECT_LT(relativeError(quantityOf(l, "capacitance_area"), eps / w / Real(1e4)), kTolerance);

            // The identities between the printed values: Emax W = 2 (Vbi - Va);
            // the capacitance per area is the Run's capacitance over its area.
            const double emaxPrinted = printed(quantityOf(l, "emax"));
            const double wPrinted = number(r.results.at(widthKey[s]));
            EXPECT_LT(relativeError(emaxPrinted * wPrinted * 1e-7, Real(2) * v), kPrinted);
            if (s == 1) {
                const double c = number(r.results.at("capacitance_pF")) * 1e-12 / (r.area * 1e-2);
                EXPECT_LT(relativeError(printed(quantityOf(l, "capacitance_area")), Real(c)), kPrinted);
            }

            if (pn) {
                // The drops from the charge on each side: q Na xp² / 2ε, q Nd xn² / 2ε.
                const Real xp = w * nd / (na + nd), xn = w * na / (na + nd);
                EXPECT_LT(relativeError(quantityOf(l, "drop_p"), q * na * xp * xp / (Real(2) * eps)), kTolerance);
                EXPECT_LT(relativeError(quantityOf(l, "drop_n"), q * nd * xn * xn / (Real(2) * eps)), kTolerance);
                EXPECT_LT(relativeError(printed(quantityOf(l, "drop_p")) + printed(quantityOf(l, "drop_n")), v),
                          kPrinted);
                // Na xp = Nd xn between the Run's printed side widths.
                const char* xpKey = s == 0 ? "xp0_nm" : "xp_bias_nm";
                const char* xnKey = s == 0 ? "xn0_nm" : "xn_bias_nm";
                EXPECT_LT(
                    relativeError(r.na * number(r.results.at(xpKey)), Real(r.nd) * Real(number(r.results.at(xnKey)))),
                    kPrinted);
                // And the Run's xn gives the same charge: Q/A = q Nd xn.
                EXPECT_LT(relativeError(printed(quantityOf(l, "charge")),
                                        q * nd * Real(number(r.results.at(xnKey))) * Real(1e-9) / Real(1e4)),
                          kPrinted);
            }
        }
    }
}

// The profiles: the grid holds every boundary, the closed forms agree with
// MPFR, E is -dφ/dx and dE/dx = ρ/ε, and the edges take the values they
// must.
TEST(depletion, profiles_of_textbook_exercises)
{
    for (const Exercise& e : kExercises) {
        SCOPED_TRACE(e.name);
        const Ran r = runExercise(e);
        const Material& material = *findMaterial(e.material);
        depletion::ProfileOptions options;
        options.points = 101;
        options.bandGap = bandGap(material, e.temperature);
        const depletion::Profile p = depletion::sampleProfile(r.layers, options);
        ASSERT_EQ(p.layers.size(), 2u);
        for (std::size_t i = 1; i < p.x.size(); ++i)
            EXPECT_LE(p.x[i - 1], p.x[i]);

        for (std::size_t s = 0; s < 2; ++s) {
            const depletion::Layer& l = r.layers[s];
            const std::vector<double> b = l.shape->boundaries(l);
            const auto& samples = p.layers[s];
            const Real q(l.q), eps(l.eps), w(l.width), v(l.v);
            const double emax = depletion::maxField(l);
            for (double edge : b)
                EXPECT_NE(std::find(p.x.begin(), p.x.end(), edge), p.x.end()) << edge;
            if (e.type == nullptr) {
                // The edges are the Run's own side widths, to the last printed digit.
                EXPECT_EQ(textFromNumber(-b[0] * 1e9), r.results.at(s == 0 ? "xp0_nm" : "xp_bias_nm"));
                EXPECT_EQ(textFromNumber(b[2] * 1e9), r.results.at(s == 0 ? "xn0_nm" : "xn_bias_nm"));
            }
            for (std::size_t i = 0; i < p.x.size(); ++i) {
                const depletion::ProfileSample& ps = samples[i];
                EXPECT_DOUBLE_EQ(ps.ec - ps.ev, options.bandGap);
                EXPECT_EQ(ps.ec, -ps.potential);
                const Real x(p.x[i]);
                Real phi(0.0), field(0.0);
                if (e.type == nullptr) {
                    const Real na(l.na), nd(l.nd);
                    const Real xp = w * nd / (na + nd), xn = w * na / (na + nd);
                    if (p.x[i] >= b[0] && p.x[i] <= 0) {
                        field = -(q * na / eps) * (x + xp);
                        phi = q * na / (Real(2) * eps) * (x + xp) * (x + xp);
                    } else if (p.x[i] > 0 && p.x[i] <= b[2]) {
                        field = -(q * nd / eps) * (xn - x);
                        phi = v - q * nd / (Real(2) * eps) * (xn - x) * (xn - x);
                    } else if (p.x[i] > b[2]) {
                        phi = v;
                    }
                } else if (p.x[i] <= b[1]) {
                    const Real sign(l.nd > 0 ? 1.0 : -1.0), n(l.nd > 0 ? l.nd : l.na);
                    field = -sign * (q * n / eps) * (w - x);
                    phi = -sign * q * n / (Real(2) * eps) * (w - x) * (w - x);
                }
                // Against the scale of the layer: V for φ, Emax for E.
                EXPECT_LT(std::abs((Real(ps.potential) - phi).toDouble()), kTolerance * l.v) << p.x[i];
                EXPECT_LT(std::abs((Real(ps.field) - field).toDouble()), kTolerance * emax) << p.x[i];
            }

            // |E| is largest at the junction (pn) or the metal (Schottky).
            double largest = 0;
            for (const depletion::ProfileSample& ps : samples)
                largest = std::max(largest, std::abs(ps.field));
            EXPECT_LT(std::abs(largest - emax), 1e-12 * emax);
        }
    }
}

// E = -dφ/dx and dE/dx = ρ/ε by differences on a fine grid inside the
// layer: the signs and factors of the closed forms, checked another way.
TEST(depletion, field_is_minus_the_slope_of_the_potential)
{
    for (const Exercise& e : kExercises) {
        SCOPED_TRACE(e.name);
        const Ran r = runExercise(e);
        for (const depletion::Layer& l : r.layers) {
            const std::vector<double> b = l.shape->boundaries(l);
            for (std::size_t k = 0; k + 1 < b.size(); ++k) {
                // Points well inside each region of constant ρ.
                for (double f : {0.2, 0.5, 0.8}) {
                    const double x = b[k] + f * (b[k + 1] - b[k]);
                    const double h = (b[k + 1] - b[k]) * 1e-4;
                    const auto at = [&l](double xx) { return l.shape->at(l, xx, depletion::Side::Right); };
                    const double slope = (at(x + h).potential - at(x - h).potential) / (2 * h);
                    const double fieldSlope = (at(x + h).field - at(x - h).field) / (2 * h);
                    EXPECT_NEAR(at(x).field, -slope, 1e-6 * depletion::maxField(l)) << x;
                    EXPECT_NEAR(fieldSlope, at(x).rho / l.eps, 1e-6 * std::abs(at(x).rho / l.eps)) << x;
                }
            }
        }
    }
}

TEST(depletion, edges_of_a_pn_profile)
{
    const Ran r = runExercise(kExercises[2]);
    const depletion::Layer& l = r.layers[1];
    const std::vector<double> b = l.shape->boundaries(l);
    using depletion::Side;
    // Neutral outside, φ = 0 on the p side and V on the n side.
    EXPECT_EQ(l.shape->at(l, b[0], Side::Left).rho, 0);
    EXPECT_EQ(l.shape->at(l, b[0], Side::Right).rho, -l.q * l.na);
    EXPECT_EQ(l.shape->at(l, b[0], Side::Right).potential, 0);
    EXPECT_EQ(l.shape->at(l, b[2], Side::Left).rho, l.q * l.nd);
    EXPECT_EQ(l.shape->at(l, b[2], Side::Right).rho, 0);
    EXPECT_EQ(l.shape->at(l, b[2], Side::Right).potential, l.v);
    EXPECT_EQ(l.shape->at(l, b[2], Side::Left).potential, l.v);
    // Continuous at the junction, where ρ changes sign.
    const depletion::Point left = l.shape->at(l, 0, Side::Left), right = l.shape->at(l, 0, Side::Right);
    EXPECT_NEAR(left.field, right.field, 1e-14 * depletion::maxField(l));
    EXPECT_NEAR(left.potential, right.potential, 1e-14 * l.v);

    // Where ρ jumps, the profile holds x twice: the left value, then the right.
    depletion::ProfileOptions options;
    options.points = 11;
    const depletion::Profile p = depletion::sampleProfile(r.layers, options);
    for (double edge : b) {
        const auto at = std::find(p.x.begin(), p.x.end(), edge);
        ASSERT_NE(at, p.x.end());
        ASSERT_EQ(*(at + 1), edge);
        const std::size_t i = static_cast<std::size_t>(at - p.x.begin());
        EXPECT_EQ(p.layers[1][i].rho, l.shape->at(l, edge, Side::Left).rho);
        EXPECT_EQ(p.layers[1][i + 1].rho, l.shape->at(l, edge, Side::Right).rho);
    }
    // The default range: a quarter of the widest layer beyond the outermost edges.
    double from = 0, to = 0;
    depletion::defaultRange(r.layers, from, to);
    EXPECT_EQ(p.x.front(), from);
    EXPECT_EQ(p.x.back(), to);
    const double widest = std::max(r.layers[0].width, r.layers[1].width);
    EXPECT_DOUBLE_EQ(from, std::min(r.layers[0].shape->boundaries(r.layers[0])[0], b[0]) - widest / 4);
}

TEST(depletion, schottky_profile_starts_at_the_metal)
{
    const Ran r = runExercise(kExercises[6]); // n-type
    depletion::ProfileOptions options;
    options.points = 5;
    const depletion::Profile p = depletion::sampleProfile(r.layers, options);
    EXPECT_EQ(p.x.front(), 0.0);
    EXPECT_EQ(p.x.back(), 1.25 * r.layers[1].width); // reverse: the wider layer
    const depletion::Layer& l = r.layers[0];
    // Bands bend up towards the metal of an n-type semiconductor: φ(0) = -V.
    EXPECT_NEAR(p.layers[0][0].potential, -l.v, 1e-14 * l.v);
    EXPECT_GT(p.layers[0][0].ec, 0);
    EXPECT_EQ(p.layers[0][0].rho, l.q * l.nd);

    const Ran pType = runExercise(kExercises[8]);
    const depletion::Layer& lp = pType.layers[0];
    EXPECT_NEAR(lp.shape->at(lp, 0, depletion::Side::Right).potential, lp.v, 1e-14 * lp.v);
    EXPECT_EQ(lp.shape->at(lp, 0, depletion::Side::Right).rho, -lp.q * lp.na);
    EXPECT_GT(lp.shape->at(lp, 0, depletion::Side::Right).field, 0);
}

TEST(depletion, no_layers_without_a_computed_run)
{
    const DiodeKind& kind = pnKind();
    std::vector<std::string> texts;
    for (const KindInput& input : kind.inputs)
        texts.emplace_back(input.defaultText);
    struct Case {
        const char* input;
        const char* text;
    };
    // Refused (Va >= Vbi), a text that is not a number, a fault.
    for (const Case& c : {Case{"va", "0.6"}, Case{"nd", "x"}, Case{"epsr", "0"}}) {
        std::vector<std::string> t = texts;
        t[kind.findInput(c.input) - kind.inputs.data()] = c.text;
        RecordingHost host;
        std::vector<std::int32_t> pixels;
        std::vector<depletion::Layer> layers;
        RunOutcome outcome{pixels, layers};
        try {
            kind.run(t, nullptr, host, outcome);
        } catch (const std::exception&) {
        }
        EXPECT_TRUE(layers.empty()) << c.input << " " << c.text;
    }

    std::vector<depletion::Layer> none;
    EXPECT_THROW(depletion::sampleProfile(none, {}), std::invalid_argument);
    const Ran r = runExercise(kExercises[0]);
    depletion::ProfileOptions one;
    one.points = 1;
    EXPECT_THROW(depletion::sampleProfile(r.layers, one), std::invalid_argument);
    depletion::ProfileOptions backwards;
    backwards.from = 1e-6;
    backwards.to = -1e-6;
    EXPECT_THROW(depletion::sampleProfile(r.layers, backwards), std::invalid_argument);
}

} // namespace
