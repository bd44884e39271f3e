// The materials, nᵢ(T), kT/q and the built-in potentials against the
// formulas evaluated again in MPFR from parameter values written here
// (the literature's, not read from the program), and against answers of
// textbook exercises, which round kT/q to 0.0259 V.

#include "common/Semiconductor.h"
#include "tests/MpfrReal.h"
#include "tests/SemiconductorReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

using namespace kav::semiconductor;
using mpfrreal::Real;
using mpfrreal::relativeError;

constexpr double kTolerance = 1e-12;

using namespace semiref;

Conditions conditionsFor(const char* material, double T, const char* model)
{
    const Material& m = *findMaterial(material);
    return Conditions{m, T, findNiModel(m, model)->ni300};
}

TEST(semiconductor, materials_hold_the_literature_values)
{
    for (const Params* p : {&kSi, &kGe, &kGaAs}) {
        const Material* m = findMaterial(p->name);
        ASSERT_NE(m, nullptr) << p->name;
        EXPECT_EQ(m->eg0, p->eg0);
        EXPECT_EQ(m->alpha, p->alpha);
        EXPECT_EQ(m->beta, p->beta);
        EXPECT_EQ(m->affinity, p->chi);
        EXPECT_EQ(m->nc300, p->nc300);
        EXPECT_EQ(m->nv300, p->nv300);
    }
    EXPECT_EQ(findMaterial("Si"), findMaterial("SI"));
    EXPECT_STREQ(findMaterial("GaAs")->label, "GaAs");
    EXPECT_EQ(findMaterial("diamond"), nullptr);
    EXPECT_EQ(materialNames(), "si, ge or gaas");

    struct Model {
        const char* material;
        const char* name;
        double ni300;
    };
    const Model models[] = {
        {"si", "altermatt2003", 9.65e9}, {"si", "sproul-green1991", 1.0e10}, {"si", "sze1981", 1.45e10},
        {"si", "neamen", 1.5e10},        {"ge", "sze-ng2007", 2.0e13},       {"ge", "neamen", 2.4e13},
        {"gaas", "sze-ng2007", 2.1e6},   {"gaas", "neamen", 1.8e6},
    };
    for (const Model& m : models)
        EXPECT_EQ(findNiModel(*findMaterial(m.material), m.name)->ni300, m.ni300) << m.material << " " << m.name;
    EXPECT_STREQ(defaultNiModel(*findMaterial("si")).name, "altermatt2003");
    EXPECT_STREQ(defaultNiModel(*findMaterial("ge")).name, "sze-ng2007");
    EXPECT_STREQ(defaultNiModel(*findMaterial("gaas")).name, "sze-ng2007");
    EXPECT_EQ(niModelNames(*findMaterial("si")), "altermatt2003, sproul-green1991, sze1981 or neamen");
}

// kT/q, Eg, Nc, Nv and nᵢ over the temperature range; nᵢ(300) is the
// chosen value exactly.
TEST(semiconductor, band_values_against_mpfr)
{
    struct Case {
        const char* material;
        const char* model;
        double T;
    };
    const Case cases[] = {
        {"si", "altermatt2003", 300},     {"si", "altermatt2003", 77},
        {"si", "sze1981", 400},           {"si", "neamen", 500},
        {"si", "sproul-green1991", 1000}, {"si", "altermatt2003", 50},
        {"ge", "sze-ng2007", 300},        {"ge", "neamen", 200},
        {"ge", "sze-ng2007", 350.5},      {"gaas", "sze-ng2007", 300},
        {"gaas", "neamen", 600},          {"gaas", "sze-ng2007", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + c.model + " " + std::to_string(c.T));
        const Params& p = paramsOf(c.material);
        const Conditions cond = conditionsFor(c.material, c.T, c.model);
        const BandValues b = bandValues(cond);
        EXPECT_LT(relativeError(b.thermalVoltage, kTq(c.T)), kTolerance);
        EXPECT_LT(relativeError(b.bandGap, eg(p, c.T)), kTolerance);
        EXPECT_LT(relativeError(b.nc, Real(p.nc300) * threeHalves(c.T)), kTolerance);
        EXPECT_LT(relativeError(b.nv, Real(p.nv300) * threeHalves(c.T)), kTolerance);
        EXPECT_LT(relativeError(b.ni, ni(p, cond.ni300, c.T)), kTolerance);
        if (c.T == 300) {
            EXPECT_EQ(b.ni, cond.ni300);
        }
    }
    EXPECT_NEAR(thermalVoltage(300), 0.0258548, 1e-7); // "0.0258548..." as the constants give
}

// Vbi of abrupt pn junctions against the reference, and against the answer
// worked with kT/q = 0.0259 V where there is one (it differs in the third digit).
TEST(semiconductor, pn_built_in_potential)
{
    struct Case {
        const char* material;
        double T;
        const char* model;
        double na, nd;
        double textbook; // V, 0 where none; within 0.5 %
    };
    const Case cases[] = {
        {"si", 300, "neamen", 2e17, 1e15, 0.713}, // Neamen's example
        {"si", 300, "sze1981", 1e18, 1e15, 0.0},
        {"si", 300, "altermatt2003", 1e18, 1e15, 0.0}, // the window's default doping
        {"si", 300, "neamen", 1e16, 1e16, 0.695},
        {"si", 400, "sproul-green1991", 1e17, 1e17, 0.0},
        {"si", 77, "altermatt2003", 1e16, 1e16, 0.0},
        {"ge", 300, "neamen", 1e17, 1e16, 0.0},
        {"ge", 250, "sze-ng2007", 5e16, 5e16, 0.0},
        {"gaas", 300, "neamen", 1e16, 1e16, 0.0},
        {"gaas", 450, "sze-ng2007", 1e17, 1e15, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + c.model + " " + std::to_string(c.T));
        const Params& p = paramsOf(c.material);
        const Conditions cond = conditionsFor(c.material, c.T, c.model);
        const BuiltInPotential r = pnBuiltInPotential(cond, c.na, c.nd);
        const Real n = ni(p, cond.ni300, c.T);
        const Real want = kTq(c.T) * log(Real(c.na) * Real(c.nd) / (n * n));
        EXPECT_LT(relativeError(r.vbi, want), kTolerance);
        // The same from the intrinsic level on each side: (kT/q)(ln Na/nᵢ + ln Nd/nᵢ).
        EXPECT_LT(relativeError(r.vbi, kTq(c.T) * (log(Real(c.na) / n) + log(Real(c.nd) / n))), kTolerance);
        if (c.textbook != 0) {
            EXPECT_NEAR(r.vbi, c.textbook, 0.005 * c.textbook);
        }
        EXPECT_EQ(r.barrier, 0.0);
    }
}

TEST(semiconductor, schottky_built_in_potential)
{
    struct Case {
        const char* material;
        double T;
        DopingType type;
        double density;
        Barrier barrier;
        double phiB;     // the barrier the formula must use, V
        double textbook; // V, 0 where none; within 0.5 %
    };
    const Case cases[] = {
        {"si", 300, DopingType::N, 1e16, Barrier::height(0.8), 0.8, 0.0},
        {"si", 300, DopingType::N, 1e16, Barrier::fromWorkFunction(4.55, 4.01), 0.54, 0.334}, // W on n-Si
        {"si", 300, DopingType::N, 1e15, Barrier::fromWorkFunction(5.1), 1.05, 0.0},          // Au, the material's χ
        {"si", 350, DopingType::P, 1e16, Barrier::height(0.5), 0.5, 0.0},
        {"gaas", 300, DopingType::N, 1e17, Barrier::height(0.9), 0.9, 0.0},
        {"ge", 300, DopingType::N, 1e16, Barrier::height(0.45), 0.45, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + std::to_string(c.T) + " " + std::to_string(c.density));
        const Params& p = paramsOf(c.material);
        const Conditions cond = conditions(*findMaterial(c.material), c.T);
        const BuiltInPotential r = schottkyBuiltInPotential(cond, c.type, c.density, c.barrier);
        const bool n = c.type == DopingType::N;
        const Real states = Real(n ? p.nc300 : p.nv300) * threeHalves(c.T);
        EXPECT_LT(relativeError(r.barrier, Real(c.phiB)), kTolerance);
        EXPECT_LT(relativeError(r.vbi, Real(r.barrier) - kTq(c.T) * log(states / Real(c.density))), kTolerance);
        if (c.textbook != 0) {
            EXPECT_NEAR(r.vbi, c.textbook, 0.005 * c.textbook);
        }
    }

    // p-type from the work function: ΦBp = Eg/q + χ - φm, so that the two
    // barriers of one metal add up to the gap.
    const Conditions si = conditions(*findMaterial("si"), 320);
    const BuiltInPotential bn = schottkyBuiltInPotential(si, DopingType::N, 1e15, Barrier::fromWorkFunction(4.7));
    const BuiltInPotential bp = schottkyBuiltInPotential(si, DopingType::P, 1e15, Barrier::fromWorkFunction(4.7));
    EXPECT_LT(relativeError(bn.barrier + bp.barrier, eg(kSi, 320)), kTolerance);
    EXPECT_EQ(bn.affinity, 4.05);
}

TEST(semiconductor, degeneracy_warnings)
{
    struct Case {
        const char* material;
        double T;
        double na, nd;
        bool pWarned, nWarned;
    };
    // 0.05 Nv(300) = 1.33e18 and 0.05 Nc(300) = 1.43e18 in Si.
    const Case cases[] = {
        {"si", 300, 1e18, 1e15, false, false},   {"si", 300, 1.34e18, 1e15, true, false},
        {"si", 300, 1e17, 1.44e18, false, true}, {"si", 300, 1e20, 1e20, true, true},
        {"si", 600, 2e18, 1e15, false, false},  // Nv grows with T
        {"gaas", 300, 1e17, 1e17, false, true}, // 0.05 Nc = 2.35e16 in GaAs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + std::to_string(c.na) + " " + std::to_string(c.nd));
        const BuiltInPotential r = pnBuiltInPotential(conditions(*findMaterial(c.material), c.T), c.na, c.nd);
        bool p = false, n = false;
        for (const DegeneracyWarning& w : r.warnings) {
            (w.side == DopingType::P ? p : n) = true;
            const Params& params = paramsOf(c.material);
            const Real states = Real(w.side == DopingType::P ? params.nv300 : params.nc300) * threeHalves(c.T);
            EXPECT_LT(relativeError(w.limit, Real(0.05) * states), kTolerance);
        }
        EXPECT_EQ(p, c.pWarned);
        EXPECT_EQ(n, c.nWarned);
    }
    const BuiltInPotential r = pnBuiltInPotential(conditions(*findMaterial("si"), 300), 1e19, 1e15);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].text(), "acceptor density 1E19 cm-3 is above the degeneracy limit 0.05 Nv = 1.33E18 cm-3");
    const BuiltInPotential s
        = schottkyBuiltInPotential(conditions(*findMaterial("si"), 300), DopingType::N, 2e18, Barrier::height(0.8));
    ASSERT_EQ(s.warnings.size(), 1u);
    EXPECT_EQ(s.warnings[0].side, DopingType::N);
}

TEST(semiconductor, custom_material)
{
    // Silicon's values typed by hand, with the older Nc and Nv: the same as
    // the table where they agree, and the formulas where they do not.
    const Material custom = customMaterial(1.17, 4.73e-4, 636, 11.7, 4.05, 2.8e19, 1.04e19);
    const Conditions c{custom, 310, 1e10};
    const BuiltInPotential r = pnBuiltInPotential(c, 1e17, 1e16);
    const Real n = Real(1e10) * threeHalves(310) * exp(-(eg(kSi, 310) / kTq(310) - eg(kSi, 300) / kTq(300)) / Real(2));
    EXPECT_LT(relativeError(r.vbi, kTq(310) * log(Real(1e17) * Real(1e16) / (n * n))), kTolerance);
    EXPECT_LT(relativeError(r.bands.nc, Real(2.8e19) * threeHalves(310)), kTolerance);

    // A constant gap: α = 0.
    const Material flat = customMaterial(1.0, 0, 0, 10, 4, 1e19, 1e19);
    EXPECT_EQ(bandGap(flat, 123), 1.0);
    EXPECT_THROW(defaultNiModel(flat), SemiconductorError);
}

TEST(semiconductor, errors)
{
    const Material& si = *findMaterial("si");
    const Conditions ok = conditions(si, 300);
    struct Case {
        const char* what;
        std::function<void()> call;
        Problem problem;
        const char* message; // a part of what()
    };
    const Case cases[] = {
        {"too cold", [&] { thermalVoltage(49.9); }, Problem::Temperature,
         "temperature 49.9 K is outside 50 K to 1000 K"},
        {"too hot",
         [&] {
             bandValues(Conditions{si, 1001, 9.65e9});
         },
         Problem::Temperature, "1001 K"},
        {"not a temperature", [&] { thermalVoltage(std::nan("")); }, Problem::Temperature, "NAN K"},
        {"no model", [&] { defaultNiModel(customMaterial(1, 0, 0, 10, 4, 1e19, 1e19)); }, Problem::NiModel, "nᵢ"},
        {"ni zero",
         [&] {
             pnBuiltInPotential(Conditions{si, 300, 0}, 1e17, 1e17);
         },
         Problem::NiModel, "nᵢ at 300 K"},
        {"negative gap", [&] { bandGap(customMaterial(-1, 0, 0, 10, 4, 1e19, 1e19), 300); }, Problem::Parameter,
         "band gap"},
        {"gap closes", [&] { bandGap(customMaterial(0.1, 1e-3, 0, 10, 4, 1e19, 1e19), 300); }, Problem::Parameter,
         "not positive"},
        {"no Nc", [&] { conductionDensity(customMaterial(1, 0, 0, 10, 4, 0, 1e19), 300); }, Problem::Parameter, "Nc"},
        {"negative doping", [&] { pnBuiltInPotential(ok, -1e17, 1e16); }, Problem::Density, "acceptor density"},
        {"zero doping", [&] { schottkyBuiltInPotential(ok, DopingType::N, 0, Barrier::height(0.8)); }, Problem::Density,
         "donor density"},
        {"intrinsic", [&] { pnBuiltInPotential(ok, 1e9, 1e9); }, Problem::NoBuiltInPotential, "nᵢ²"},
        {"barrier too low", [&] { schottkyBuiltInPotential(ok, DopingType::N, 1e16, Barrier::height(0.1)); },
         Problem::NoBuiltInPotential, "not positive"},
        {"barrier not a number",
         [&] { schottkyBuiltInPotential(ok, DopingType::N, 1e16, Barrier::height(std::nan(""))); }, Problem::Barrier,
         "barrier height"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const SemiconductorError& e) {
            EXPECT_EQ(e.problem(), c.problem) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

} // namespace
