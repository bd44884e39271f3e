// The linearly graded junction against its formulas evaluated again in
// MPFR, from parameter values written here (the literature's, not read from
// the program): the widths, the capacitance, the field and charge of its
// layers with their identities, the self-consistent diffusion potential, the
// iteration that finds it and the one that cannot, and the cube root.

#include "common/NumberText.h"
#include "common/RecordingHost.h"
#include "graded/GradedJunction.h"
#include "graded/GradedKind.h"
#include "graded/GradedRun.h"
#include "tests/MpfrReal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kav;
using mpfrreal::Real;
using mpfrreal::relativeError;

constexpr double kClosedForm = 1e-12;
constexpr double kSolved = 1e-10;

// Varshni parameters (Thurmond 1975) and nᵢ at 300 K by source.
struct Params {
    double eg0, alpha, beta;
};
const std::map<std::string, Params> kMaterials{
    {"si", {1.17, 4.73e-4, 636}}, {"ge", {0.7437, 4.774e-4, 235}}, {"gaas", {1.519, 5.405e-4, 204}}};
const std::map<std::string, double> kNi300{
    {"si/default", 9.65e9},  {"si/altermatt2003", 9.65e9}, {"si/sproul-green1991", 1.0e10},
    {"si/sze1981", 1.45e10}, {"si/neamen", 1.5e10},        {"ge/default", 2.0e13},
    {"ge/neamen", 2.4e13},   {"gaas/default", 2.1e6},      {"gaas/neamen", 1.8e6},
};

const Real kEps0(8.854e-12), kQ(1.602e-19), kBoltzmann(1.380649e-23);

Real kTq(double T)
{
    return kBoltzmann * Real(T) / kQ;
}

Real ni(const std::string& material, const std::string& model, double T)
{
    const Params& p = kMaterials.at(material);
    const auto eg
        = [&](double t) { return Real(p.eg0) - Real(p.alpha) * Real(t) * Real(t) / (Real(t) + Real(p.beta)); };
    const Real t = Real(T) / Real(300);
    const Real n300
        = kNi300.count(material + "/" + model) ? Real(kNi300.at(material + "/" + model)) : Real(std::stod(model));
    return n300 * t * sqrt(t) * exp(-(eg(T) / kTq(T) - eg(300) / kTq(300)) / Real(2)) * Real(1e6); // m^-3
}

// W = (12 ε V / (q a))^(1/3), everything SI.
Real width(const Real& eps, const Real& a, const Real& v)
{
    return cbrt(Real(12) * eps * v / (kQ * a));
}

// Vbi = 2 kT/q ln(a W(Vbi) / (2 nᵢ)), iterated in MPFR far past double's
// digits.
Real solvedVbi(const Real& eps, const Real& a, const Real& n, const Real& vt)
{
    Real v(1.0);
    for (int i = 0; i < 400; ++i)
        v = Real(2) * vt * log(a * width(eps, a, v) / (Real(2) * n));
    return v;
}

struct Inputs {
    std::string area = "0.1", epsr = "11.8", gradient = "1e20", vbi = "auto", va = "0", temperature = "300",
                material = "si", niModel = "default";
};

struct Outcome {
    RecordingHost host;
    std::vector<std::int32_t> pixels;
    std::vector<depletion::Layer> layers;
    std::string error;
};

// One Run of the kind's table row, with these texts.
void runGraded(const Inputs& in, Outcome& out)
{
    const std::map<std::string, std::string> given{
        {"area", in.area},         {"epsr", in.epsr},       {"gradient", in.gradient},
        {"vbi", in.vbi},           {"va", in.va},           {"temperature", in.temperature},
        {"material", in.material}, {"ni-model", in.niModel}};
    std::vector<std::string> texts;
    for (const KindInput& input : gradedKind().inputs)
        texts.push_back(given.at(input.name));
    RunOutcome outcome{out.pixels, out.layers};
    try {
        gradedKind().run(texts, nullptr, out.host, outcome);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
}

double number(const RecordingHost& h, int edit)
{
    return toDouble(numberFromText(h.text(edit)));
}

} // namespace

// Textbook-style cases: typed and solved diffusion potentials, each
// material, temperatures and nᵢ sources. Every result and quantity against
// its closed form, and the identities of the layer as columns.
TEST(graded_run, results_and_layers_agree_with_the_formulas)
{
    const Inputs cases[] = {
        {.vbi = "0.7", .va = "-2"},
        {.gradient = "1e23", .vbi = "0.95", .va = "0.3"},
        {},
        {.va = "-5"},
        {.gradient = "3.7e21", .va = "0.2", .niModel = "sze1981"},
        {.gradient = "1e19", .va = "-10", .temperature = "400", .niModel = "neamen"},
        {.area = "0.25", .epsr = "16", .gradient = "5e22", .va = "-1", .temperature = "250", .material = "ge"},
        {.epsr = "12.9", .gradient = "2e24", .va = "-3", .temperature = "350", .material = "gaas", .niModel = "neamen"},
        {.epsr = "11.7", .gradient = "1e18", .va = "-0.5", .temperature = "77", .niModel = "1.5e10"},
        {.gradient = "8e22", .va = "-20", .temperature = "600", .niModel = "sproul-green1991"},
    };
    for (const Inputs& in : cases) {
        Outcome out;
        runGraded(in, out);
        const std::string what = in.material + " a=" + in.gradient + " vbi=" + in.vbi + " va=" + in.va
                                 + " T=" + in.temperature + " " + in.niModel;
        ASSERT_EQ(out.error, "") << what;
        ASSERT_TRUE(out.host.messages.empty()) << what;

        const Real eps = Real(std::stod(in.epsr)) * kEps0;
        const Real a = Real(std::stod(in.gradient)) * Real(1e8);
        const Real area = Real(std::stod(in.area)) * Real(1e-6);
        Real vbi = in.vbi == "auto" ? Real(0.0) : Real(std::stod(in.vbi));
        if (in.vbi == "auto") {
            const double T = std::stod(in.temperature);
            const Real n = ni(in.material, in.niModel, T);
            vbi = solvedVbi(eps, a, n, kTq(T));
            EXPECT_LT(relativeError(number(out.host, graded::kNiResultEdit), n / Real(1e6)), kClosedForm) << what;
            EXPECT_LT(relativeError(number(out.host, graded::kVbiResultEdit), vbi), kSolved) << what;
        } else {
            EXPECT_EQ(out.host.text(graded::kVbiResultEdit), in.vbi) << what;
            EXPECT_EQ(out.host.text(graded::kNiResultEdit), "") << what;
        }
        const Real v0 = vbi, v = vbi - Real(std::stod(in.va));
        const Real w0 = width(eps, a, v0), w = width(eps, a, v);
        // Closed forms, with the reference's own Vbi where it is solved.
        const double tolerance = kClosedForm;
        EXPECT_LT(relativeError(number(out.host, graded::kW0Edit), w0 * Real(1e9)), tolerance) << what;
        EXPECT_LT(relativeError(number(out.host, graded::kWBiasEdit), w * Real(1e9)), tolerance) << what;
        EXPECT_LT(relativeError(number(out.host, graded::kCapacitanceEdit), eps * area / w * Real(1e12)), tolerance)
            << what;

        ASSERT_EQ(out.layers.size(), 2u) << what;
        for (std::size_t i = 0; i < 2; ++i) {
            const depletion::Layer& l = out.layers[i];
            const Real lw = Real(l.width), lv = Real(l.v);
            std::map<std::string, double> q;
            for (const depletion::Quantity& quantity : l.shape->quantities)
                q[quantity.key] = quantity.value(l);
            // From the layer's own width: Emax = q a W² / 8ε, Q = q a W² / 8.
            EXPECT_LT(relativeError(q["emax"], kQ * a * lw * lw / (Real(8) * eps) / Real(100)), kClosedForm) << what;
            EXPECT_LT(relativeError(q["charge"], kQ * a * lw * lw / Real(8) / Real(1e4)), kClosedForm) << what;
            EXPECT_LT(relativeError(q["capacitance_area"], eps / lw / Real(1e4)), kClosedForm) << what;
            EXPECT_LT(relativeError(q["drop_p"] + q["drop_n"], lv), kClosedForm) << what;
            // The identities, to rounding: Emax W = 3V/2, Q = ε Emax,
            // W³ = 12 ε V / (q a).
            EXPECT_LT(relativeError(q["emax"] * 100 * l.width, Real(1.5) * lv), 1e-13) << what;
            EXPECT_LT(relativeError(q["charge"], eps * Real(q["emax"]) * Real(100) / Real(1e4)), 1e-13) << what;
            EXPECT_LT(relativeError(l.width, width(eps, a, lv)), 1e-13) << what;
        }
    }
}

// The iteration stops on its criterion after a handful of steps at a fixed
// point of its own map; a gradient too small for nᵢ has none, and close to
// that edge the steps shrink too slowly to finish.
TEST(graded_vbi, converges_or_says_why_not)
{
    const double eps = 11.8 * 8.854e-12, q = 1.602e-19, vt = 0.0258548501872659, n = 9.65e15;
    for (double a : {1e22, 1e24, 1e26, 1e28, 1e30}) {
        const SolvedVbi s = solveGradedVbi(eps, q, a, n, vt);
        EXPECT_LT(s.iterations, 20) << a;
        EXPECT_GT(s.iterations, 2) << a;
        // A fixed point of the map, to the last bits.
        const double w = gradedWidth(eps, q, a, Ext(s.vbi));
        EXPECT_NEAR(2 * vt * std::log(a * w / (2 * n)), s.vbi, 4e-15 * s.vbi) << a;
    }

    try {
        solveGradedVbi(eps, q, 1e19, n, vt);
        ADD_FAILURE() << "a gradient of 1e11 cm-4 gave a diffusion potential";
    } catch (const GradedError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("no self-consistent diffusion potential: at V = 1 V, a W / 2 = ", 0), 0u)
            << e.what();
    }

    // V = b ln(K V), b = 2kT/3q, K = 3 ε a² / (2 q nᵢ³) touches the line at
    // V = b when K b = e: just above that gradient the map's slope at its
    // fixed point is within 1e-4 of 1.
    const Real b = Real(2) * Real(vt) / Real(3);
    const double touching
        = sqrt(Real(2) * Real(q) * Real(n) * Real(n) * Real(n) * exp(Real(1.0)) / (Real(3) * Real(eps) * b)).toDouble();
    try {
        const SolvedVbi s = solveGradedVbi(eps, q, touching * (1 + 1e-9), n, vt);
        ADD_FAILURE() << "converged to " << s.vbi << " in " << s.iterations;
    } catch (const GradedError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("the diffusion potential did not converge in 1000 steps (last 0.01", 0),
                  0u)
            << e.what();
    }
    // Below it there is no solution at all.
    EXPECT_THROW(solveGradedVbi(eps, q, touching * (1 - 1e-6), n, vt), GradedError);
}

TEST(graded_run, refuses_and_rejects_what_it_cannot_compute)
{
    struct Case {
        Inputs in;
        const char* error;
    };
    const Case cases[] = {
        {{.gradient = "0"}, "the gradient must be positive, not 0"},
        {{.gradient = "-1e20"}, "the gradient must be positive, not -1E20"},
        {{.area = "0"}, "the area must be positive, not 0"},
        {{.epsr = "-11.8"}, "the relative permittivity must be positive, not -11.8"},
        {{.vbi = "0", .va = "-1"}, "the diffusion potential must be positive, not 0"},
        {{.vbi = "0.7x"}, "'0.7x' は浮動小数点数ではありません"},
        {{.gradient = "1e11"}, nullptr},
        {{.material = "diamond"}, "material 'diamond' is none of si, ge or gaas"},
        {{.niModel = "kittel"},
         "nᵢ model 'kittel' is none of default, altermatt2003, sproul-green1991, sze1981 or neamen, nor a density in "
         "cm-3"},
        {{.temperature = "20"}, "temperature 20 K is outside 50 K to 1000 K"},
        // a W / (2 nᵢ) beyond the doubles: the iteration's deferred tests
        // find the fault, and the checked pass raises it.
        {{.gradient = "1e30", .niModel = "1e-290"}, "浮動小数点数のオーバーフロー"},
    };
    for (const Case& c : cases) {
        Outcome out;
        runGraded(c.in, out);
        if (c.error)
            EXPECT_EQ(out.error, c.error);
        else
            EXPECT_EQ(out.error.rfind("no self-consistent diffusion potential", 0), 0u) << out.error;
        EXPECT_EQ(out.host.text(graded::kW0Edit), "");
        EXPECT_TRUE(out.layers.empty());
    }
    // A typed Vbi needs no temperature, material or nᵢ: they are not read.
    Outcome typed;
    runGraded({.vbi = "0.7", .temperature = "20", .material = "diamond"}, typed);
    EXPECT_EQ(typed.error, "");
    EXPECT_EQ(typed.host.text(graded::kW0Edit), "818.237601098525");

    for (const char* va : {"0.7", "0.8"}) {
        Outcome out;
        runGraded({.vbi = "0.7", .va = va}, out);
        EXPECT_EQ(out.error, "") << va;
        ASSERT_EQ(out.host.messages.size(), 1u) << va;
        EXPECT_EQ(out.host.messages[0].kind, "cannot_compute") << va;
        EXPECT_EQ(out.host.text(graded::kVbiResultEdit), "0.7") << va;
        EXPECT_EQ(out.host.text(graded::kW0Edit), "") << va;
        EXPECT_TRUE(out.layers.empty()) << va;
    }
}

// The profile's closed forms: the potential is 0 at the p edge and V at the
// n edge, both halves meet at the junction, the field is -Emax there and
// -dφ/dx everywhere.
TEST(graded_layer, profile_is_continuous_and_consistent)
{
    const double q = 1.602e-19, eps = 11.8 * 8.854e-12, a = 1e26;
    for (double v : {0.3, 0.7, 5.7}) {
        const Real w = width(Real(eps), Real(a), Real(v));
        const depletion::Layer l = depletion::gradedLayer(q, eps, a, v, w.toDouble());
        const double h = l.width / 2;
        const auto at = [&](double x, depletion::Side side = depletion::Side::Left) { return l.shape->at(l, x, side); };
        EXPECT_EQ(at(-h, depletion::Side::Left).potential, 0);
        EXPECT_EQ(at(-h, depletion::Side::Right).potential, 0);
        EXPECT_LT(std::fabs(at(h).potential - v), 1e-14 * v);
        EXPECT_EQ(at(h, depletion::Side::Right).potential, v);
        EXPECT_LT(std::fabs(at(0, depletion::Side::Left).potential - at(0, depletion::Side::Right).potential),
                  1e-14 * v);
        EXPECT_LT(std::fabs(at(0, depletion::Side::Left).potential - v / 2), 1e-14 * v);
        EXPECT_LT(relativeError(-at(0).field, Real(l.shape->quantities[0].value(l)) * Real(100)), 1e-14);
        EXPECT_EQ(at(-h, depletion::Side::Right).rho, -q * a * h);
        EXPECT_EQ(at(h, depletion::Side::Right).rho, 0);
        for (double x : {-0.9 * h, -0.4 * h, 0.1 * h, 0.75 * h}) {
            const double dx = h * 1e-6;
            const double slope = (at(x + dx).potential - at(x - dx).potential) / (2 * dx);
            EXPECT_LT(std::fabs(slope + at(x).field), 1e-6 * std::fabs(at(x).field)) << x;
        }
    }
    const depletion::Layer l = depletion::gradedLayer(q, eps, a, 0.7, 1e-6);
    EXPECT_EQ(l.shape->boundaries(l), (std::vector<double>{-5e-7, 0, 5e-7}));
}

// Against MPFR's correctly rounded cube root: within an ulp of the extended
// format everywhere, exact for exact cubes, over the whole exponent range.
TEST(graded_math, cube_root_by_newton_steps)
{
    // m 2^e in the extended format, by exact steps from doubles, whichever
    // arithmetic the core uses.
    const auto scaled = [](double m, int e) {
        Ext x = m;
        for (; e >= 512; e -= 512)
            x = x * Ext(0x1p512);
        for (; e <= -512; e += 512)
            x = x * Ext(0x1p-512);
        return x * Ext(std::ldexp(1.0, e));
    };
    struct Exact {
        double m;
        int e;
    };
    for (const Exact& r : {Exact{3, 0}, Exact{0.5, 0}, Exact{1, 0}, Exact{2, 0}, Exact{10, 0}, Exact{1.5, 0},
                           Exact{7.25, 0}, Exact{1000, 0}, Exact{1, -1000}, Exact{3, 5000}, Exact{5, -5400}}) {
        const Ext root = scaled(r.m, r.e);
        EXPECT_EQ(float80Of(cubeRoot(root * root * root)), float80Of(root)) << r.m << " 2^" << r.e;
    }

    // The value of an extended number in MPFR.
    const auto set = [](mpfr_t out, Ext x) {
        const Float80 f = float80Of(x);
        mpfr_set_uj(out, f.significand, MPFR_RNDN);
        mpfr_mul_2si(out, out, f.exponent() - Float80::kBias - 63, MPFR_RNDN);
    };
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> mantissa(1, 2);
    std::uniform_int_distribution<int> exponent(-16000, 16000);
    long worst = 0;
    mpfr_t want, got;
    mpfr_init2(want, 128);
    mpfr_init2(got, 128);
    for (int i = 0; i < 20000; ++i) {
        const Ext x = scaled(mantissa(random), exponent(random));
        set(want, x);
        mpfr_cbrt(want, want, MPFR_RNDN);
        set(got, cubeRoot(x));
        // The distance in units of the last place of a 64-bit significand.
        mpfr_sub(got, got, want, MPFR_RNDN);
        mpfr_mul_2si(got, got, 64 - static_cast<long>(mpfr_get_exp(want)), MPFR_RNDN);
        worst = std::max(worst, std::labs(mpfr_get_si(got, MPFR_RNDZ)));
    }
    mpfr_clear(want);
    mpfr_clear(got);
    EXPECT_LE(worst, 1);
}
