// The checked Runs against the same formulas written as plain long double
// expressions (what the x87 unit computes with no fault checks), over many
// random physical inputs: the flag checks, the deferred evaluation and the
// stores must never change a value.

#include "common/NumberText.h"
#include "common/Physics.h"
#include "common/RecordingHost.h"
#include "pn/PnRun.h"
#include "schottky/SchottkyRun.h"
#include "tests/StrokeScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

// Cuts towards zero to 64 bits and keeps the low 32 as a signed number, so 559.99 becomes 559 and
// 4294967301 would become 5. The value must fit a 64-bit integer, because the first conversion is
// undefined beyond that.
std::int32_t px(long double v)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))));
}

// Rounds to a 64-bit double at the points where the Run stores a value. The volatile local forces
// a real store and load; without it a compiler that keeps values in x87 registers could carry
// extra digits into the next step and upset the exact comparisons.
double stored(long double v)
{
    volatile double d = static_cast<double>(v);
    return d;
}

// Gives a number as text with 1 to 8 significant digits, so the conversion from text is exercised
// too. The logarithmic scale spreads the draws evenly over the decades: between 1e13 and 1e19, u =
// 0.5 gives 1e16. It needs both limits above zero, so Va, which starts at -10, uses the linear
// scale.
std::string randomText(std::mt19937_64& rng, double lo, double hi, bool logScale)
{
    std::uniform_real_distribution<double> u(0, 1);
    const double v = logScale ? std::pow(10.0, std::log10(lo) + u(rng) * (std::log10(hi) - std::log10(lo)))
                              : lo + u(rng) * (hi - lo);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", 1 + static_cast<int>(rng() % 8), v);
    return buf;
}

// The expressions have to keep the Run's order of operations and its points of rounding, because
// texts and pixels must match exactly; a rearrangement that is equal on paper can fail here. The
// fixed seed repeats the same cases with a given standard library.
TEST(reference, pn_run_matches_plain_extended_arithmetic)
{
    std::mt19937_64 rng(20261215);
    for (int i = 0; i < 300; ++i) {
        kav::RecordingHost h;
        // A braced list is evaluated from left to right, which settles which field gets which
        // draw. Moving an entry changes the inputs from that point on.
        h.edits = {{kav::pn::kAreaEdit, randomText(rng, 1e-3, 10, true)},
                   {kav::pn::kEpsREdit, randomText(rng, 1, 20, false)},
                   {kav::pn::kVbiEdit, randomText(rng, 0.2, 1.5, false)},
                   {kav::pn::kNdEdit, randomText(rng, 1e13, 1e19, true)},
                   {kav::pn::kNaEdit, randomText(rng, 1e13, 1e19, true)},
                   {kav::pn::kVaEdit, randomText(rng, -10, 0.19, false)}};
        // Shows the six texts on a failure, enough to repeat the case without the generator.
        SCOPED_TRACE(h.edits[kav::pn::kAreaEdit] + " " + h.edits[kav::pn::kEpsREdit] + " " + h.edits[kav::pn::kVbiEdit]
                     + " " + h.edits[kav::pn::kNdEdit] + " " + h.edits[kav::pn::kNaEdit] + " "
                     + h.edits[kav::pn::kVaEdit]);
        kav::PnCalculation c;
        kav::RunPn(c, h);

        // The cast makes the product extended, so it is rounded once, by the outer store: 0.1 mm²
        // becomes 1e-7 m².
        const double area
            = stored(stored(std::stold(h.edits[kav::pn::kAreaEdit])) * (long double)kav::physics::kSquareMmToSquareM);
        const double epsR = std::stod(h.edits[kav::pn::kEpsREdit]), vbi = std::stod(h.edits[kav::pn::kVbiEdit]),
                     va = std::stod(h.edits[kav::pn::kVaEdit]);
        const double nd
            = stored(stored(std::stold(h.edits[kav::pn::kNdEdit])) * (long double)kav::physics::kPerCm3ToPerM3),
            na = stored(stored(std::stold(h.edits[kav::pn::kNaEdit])) * (long double)kav::physics::kPerCm3ToPerM3);
        const double q = kav::physics::kElemCharge, eps = stored(epsR * (long double)kav::physics::kEps0);
        // Depletion width of one side in metres. The argument is rounded to double before the root
        // and the root again after it. v is a long double so that Vbi - Va arrives with its extra
        // digits. Swapping num and den gives the other side, and the two widths are in the ratio
        // nd : na for xp : xn.
        const auto side = [&](double num, double den, long double v) {
            return stored(
                std::sqrt((long double)stored(num / (((long double)na + nd) * den) * ((2.0L * eps) / q) * v)));
        };
        double xp = side(nd, na, vbi), xn = side(na, nd, vbi);
        // Added while still in metres and scaled afterwards; adding the nanometre values could
        // round differently in the last bit.
        double w0 = stored((long double)xn + xp);
        xp = stored(xp * (long double)kav::physics::kMToNm);
        xn = stored(xn * (long double)kav::physics::kMToNm);
        w0 = stored(w0 * (long double)kav::physics::kMToNm);
        EXPECT_EQ(h.text(kav::pn::kW0Edit), kav::textFromNumber(w0));
        EXPECT_EQ(h.text(kav::pn::kXp0Edit), kav::textFromNumber(xp));
        EXPECT_EQ(h.text(kav::pn::kXn0Edit), kav::textFromNumber(xn));
        // One pixel per 10 nm, so 197.8 nm gives 19.
        const std::int32_t junction0 = px(0.1L * xp);
        double bxp = side(nd, na, (long double)vbi - va), bxn = side(na, nd, (long double)vbi - va);
        double wb = stored((long double)bxn + bxp);
        // Has to come before wb is scaled, since the formula takes metres and gives farads:
        // 1.045e-10 / 3.613e-7 * 1e-7 = 2.89e-11 F, shown as 28.9 pF.
        double cap = stored((long double)eps / wb * area);
        cap = stored(cap * (long double)kav::physics::kFToPf);
        bxp = stored(bxp * (long double)kav::physics::kMToNm);
        bxn = stored(bxn * (long double)kav::physics::kMToNm);
        wb = stored(wb * (long double)kav::physics::kMToNm);
        EXPECT_EQ(h.text(kav::pn::kWBiasEdit), kav::textFromNumber(wb));
        EXPECT_EQ(h.text(kav::pn::kCapacitanceEdit), kav::textFromNumber(cap));
        EXPECT_EQ(h.text(kav::pn::kXpBiasEdit), kav::textFromNumber(bxp));
        EXPECT_EQ(h.text(kav::pn::kXnBiasEdit), kav::textFromNumber(bxn));
        // The difference stays extended up to the cut, since rounding on the way could lift a
        // value just below a whole pixel onto it.
        EXPECT_EQ(c.BiasBendPx, px(((long double)vbi - va) * 100));
        EXPECT_EQ(c.BiasWidthPx, px(0.1L * wb));
        EXPECT_EQ(c.BiasJunctionPx, px(0.1L * bxp));
        // The equilibrium offsets appear in the drawing: the green junction line.
        const auto s = strokeScript(h.recorder);
        const std::string green
            = "line " + std::to_string(300 + junction0) + ",50 " + std::to_string(300 + junction0) + ",400";
        auto it = std::find(s.begin(), s.end(), "color 0,128,0");
        ASSERT_NE(it, s.end());
        EXPECT_EQ(*(it + 2), green);
    }
}

// Here a single density sets the width, with no sum of two sides. Even cases take the n type with
// Nd, odd ones the p type with Na. Both density fields are filled with separate draws, so a Run
// that reads the wrong one gives other results.
TEST(reference, schottky_run_matches_plain_extended_arithmetic)
{
    std::mt19937_64 rng(1215);
    for (int i = 0; i < 300; ++i) {
        const bool nType = i % 2 == 0;
        kav::RecordingHost h;
        h.edits = {{kav::schottky::kAreaEdit, randomText(rng, 1e-3, 10, true)},
                   {kav::schottky::kVbiEdit, randomText(rng, 0.2, 1.5, false)},
                   {kav::schottky::kEpsREdit, randomText(rng, 1, 20, false)},
                   {kav::schottky::kNdEdit, randomText(rng, 1e13, 1e19, true)},
                   {kav::schottky::kVaEdit, randomText(rng, -10, 0.19, false)},
                   {kav::schottky::kNaEdit, randomText(rng, 1e13, 1e19, true)}};
        h.radios = {{kav::schottky::kNTypeRadio, nType}, {kav::schottky::kPTypeRadio, !nType}};
        SCOPED_TRACE(h.edits[kav::schottky::kAreaEdit] + " " + h.edits[kav::schottky::kVbiEdit] + " "
                     + h.edits[kav::schottky::kEpsREdit] + " " + h.edits[kav::schottky::kNdEdit] + " "
                     + h.edits[kav::schottky::kVaEdit] + " " + h.edits[kav::schottky::kNaEdit]);
        kav::SchottkyCalculation c;
        kav::RunSchottky(c, h);

        const double area = stored(stored(std::stold(h.edits[kav::schottky::kAreaEdit]))
                                   * (long double)kav::physics::kSquareMmToSquareM);
        const double vbi = std::stod(h.edits[kav::schottky::kVbiEdit]),
                     epsR = std::stod(h.edits[kav::schottky::kEpsREdit]),
                     va = std::stod(h.edits[kav::schottky::kVaEdit]);
        const double n = stored(stored(std::stold(h.edits[nType ? kav::schottky::kNdEdit : kav::schottky::kNaEdit]))
                                * (long double)kav::physics::kPerCm3ToPerM3);
        const double q = kav::physics::kElemCharge, eps = stored(epsR * (long double)kav::physics::kEps0);
        // w0 multiplies by vbi before dividing, while wb below divides first and multiplies by the
        // voltage last. The groupings are equal on paper but can differ in the last bits, so
        // neither should be rewritten to look like the other.
        double w0 = stored(std::sqrt((long double)stored(2.0L * eps * vbi / ((long double)q * n))));
        w0 = stored(w0 * (long double)kav::physics::kMToNm);
        double wb = stored(std::sqrt((long double)stored(2.0L * eps / ((long double)q * n) * ((long double)vbi - va))));
        double cap = stored((long double)eps / wb * area);
        wb = stored(wb * (long double)kav::physics::kMToNm);
        cap = stored(cap * (long double)kav::physics::kFToPf);
        EXPECT_EQ(h.text(kav::schottky::kW0Edit), kav::textFromNumber(w0));
        EXPECT_EQ(h.text(kav::schottky::kWBiasEdit), kav::textFromNumber(wb));
        EXPECT_EQ(h.text(kav::schottky::kCapacitanceEdit), kav::textFromNumber(cap));
        // 0.2 pixel per nm and 50 pixels per volt, so 885.09 nm would be 177 and 0.6 V would be
        // 29. The equilibrium offsets have fields of their own here and need no search in the
        // drawing.
        EXPECT_EQ(c.Width0Px, px(0.2L * w0));
        EXPECT_EQ(c.Bend0Px, px(vbi * 50.0L));
        EXPECT_EQ(c.WidthPx, px(0.2L * wb));
        EXPECT_EQ(c.BendPx, px(((long double)vbi - va) * 50));
    }
}

} // namespace
