// The digits of the physics beyond the two Runs, recorded on x86-64, on
// every processor the core is built for (the MPFR tests, which a cross
// build has not, show that they are right; this shows they are the same):
// the bits of the logarithm and exponential of PortableMath.h, and the
// printed nᵢ(T), Eg(T), kT/q and built-in potentials.

#include "common/NumberText.h"
#include "common/PortableMath.h"
#include "common/Semiconductor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

using kav::portableExp;
using kav::portableLog;
using kav::textFromNumber;
using namespace kav::semiconductor;

std::uint64_t bitsOf(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Doubles from raw bits: the same sequence on every processor and library.
double fromBits(std::mt19937_64& rng, std::uint64_t mask)
{
    const std::uint64_t bits = rng() & mask;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Every bit of many results folded into one number. Recorded once; on a
// processor or compiler whose double arithmetic differed, or with fused
// multiply-adds, it would change.
TEST(portable_math, same_bits_everywhere)
{
    std::mt19937_64 rng(2024);
    std::uint64_t digest = 1469598103934665603u;
    const auto fold = [&digest](double v) {
        digest ^= bitsOf(v);
        digest *= 1099511628211u;
    };
    for (int i = 0; i < 100000; ++i) {
        fold(portableLog(fromBits(rng, 0x7FEFFFFFFFFFFFFF)));
        fold(portableExp(std::ldexp(static_cast<double>(rng() >> 11), -53) * 1400 - 700));
    }
    EXPECT_EQ(digest, 0xcc2cafa1688aa932u) << std::hex << digest;
    EXPECT_EQ(bitsOf(portableLog(10)), 0x40026BB1BBB55516u);
    EXPECT_EQ(bitsOf(portableExp(1)), 0x4005BF0A8B14576Au); // e + 1 ulp
}

TEST(physics_digits, built_in_potentials_as_printed)
{
    struct Case {
        const char* material;
        double temperature;
        const char* model;
        double na, nd;
        const char *ni, *eg, *kTq, *vbi, *schottkyVbi; // Schottky: n-type, Nd, work function 5.1 eV
    };
    const Case cases[] = {
        {"si", 300, "altermatt2003", 1e18, 1e15, "9650000000", "1.12451923076923", "0.0258548501872659",
         "0.775771174777424", "0.784699193825264"},
        {"si", 77, "altermatt2003", 1e16, 1e16, "2.43662391240003E-20", "1.16606673632539", "0.00663607821473159",
         "1.08834934279222", "1.01072363232729"},
        {"si", 400, "sze1981", 1e17, 1e17, "7648262847675.44", "1.09694980694981", "0.0344731335830212",
         "0.653503533779461", "0.840144284991527"},
        {"si", 1000, "neamen", 1e19, 1e19, "1.53263300411521E18", "0.880880195599022", "0.0861828339575531",
         "0.323288688039926", "0.803794531961171"},
        {"ge", 250, "sze-ng2007", 5e16, 5e16, "756074751140.349", "0.682179381443299", "0.0215457084893883",
         "0.478288585545142", "0.990891331154767"},
        {"gaas", 50, "neamen", 1e17, 1e15, "5.71929324134543E-60", "1.51368011811024", "0.00430914169787765",
         "1.4931401939799", "1.01506842115148"},
        {"gaas", 600, "sze-ng2007", 1e18, 1e18, "22817136712130.9", "1.27698507462687", "0.0517097003745318",
         "1.10534642015475", "1.01527834207571"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + std::to_string(c.temperature));
        const Material& m = *findMaterial(c.material);
        const Conditions conditions{m, c.temperature, findNiModel(m, c.model)->ni300};
        const BuiltInPotential pn = pnBuiltInPotential(conditions, c.na, c.nd);
        EXPECT_EQ(textFromNumber(pn.bands.ni), c.ni);
        EXPECT_EQ(textFromNumber(pn.bands.bandGap), c.eg);
        EXPECT_EQ(textFromNumber(pn.bands.thermalVoltage), c.kTq);
        EXPECT_EQ(textFromNumber(pn.vbi), c.vbi);
        const BuiltInPotential s
            = schottkyBuiltInPotential(conditions, DopingType::N, c.nd, Barrier::fromWorkFunction(5.1));
        EXPECT_EQ(textFromNumber(s.vbi), c.schottkyVbi);
    }
}

} // namespace
