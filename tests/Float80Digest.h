#pragma once

// One number standing for the results of a fixed set of cases: every
// operation, store, integer conversion and comparison on operands of the
// differential generator, number entry of its texts and the 18 digits of its
// doubles. The x87 test computes it from the x87 unit and the x87 path's
// entry and display, the portable test from the software format: both must
// give kDigest, so a processor without the x87 unit that gives kDigest gives
// the x87 unit's results on all these cases. The operands come from integer
// arithmetic only (no math library), the same on every processor.
//
// When the cases change, the x87 test prints the new digest to put here.

#include "common/Float80.h"
#include "tests/Float80Operands.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace operands {

inline constexpr std::uint64_t kDigest = 0x46cdfdc1f908b0f4ULL;

// The bits as the engines write them: "sign-and-exponent significand".
inline std::string hexOf(Float80 x)
{
    char b[32];
    std::snprintf(b, sizeof b, "%04x %016" PRIx64, x.signExponent, x.significand);
    return b;
}

class Digest {
public:
    void add(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            h_ ^= (v >> (8 * i)) & 0xff;
            h_ *= 0x100000001b3ULL; // FNV-1a
        }
    }
    void add(Float80 x) { add((std::uint64_t(x.signExponent) << 48) ^ x.significand ^ (x.significand >> 17)); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

// Engine: the arithmetic under test, with
//   Float80 op(Op, Float80 a, Float80 b, unsigned& flags)     (b unused by sqrt)
//   double store(Float80, unsigned& flags)
//   std::int64_t truncate(Float80, unsigned& flags)
//   kav::f80::Order compare(Float80, Float80, bool quiet, unsigned& flags)
//   std::string read(const std::string& text)                 (bits, or "error")
//   std::string digits(double magnitude)                      (18 digits and exponent)
template <class Engine>
std::uint64_t resultsDigest(Engine& engine)
{
    Generator g(0xd16e57);
    TextGenerator texts(g);
    Digest d;
    for (int i = 0; i < 20000; ++i) {
        for (Op op : {Op::add, Op::sub, Op::mul, Op::div, Op::sqrt}) {
            const auto [a, b] = g.pair(op);
            unsigned flags = 0;
            const Float80 r = engine.op(op, a, b, flags);
            d.add(r);
            d.add(kav::f80::bitsOf(engine.store(r, flags)));
            d.add(flags);
        }
        const Float80 x = g.pick(2) ? g.any() : g.nearInteger(g.pick(2));
        const auto [a, b] = g.pair(Op::sub);
        unsigned flags = 0;
        d.add(static_cast<std::uint64_t>(engine.truncate(x, flags)));
        d.add(static_cast<std::uint64_t>(engine.compare(a, b, false, flags)));
        d.add(static_cast<std::uint64_t>(engine.compare(a, b, true, flags)) << 8 | flags);
        const double v = g.anyDouble();
        const double magnitude = v < 0 ? -v : v;
        if (magnitude > 0 && magnitude <= 1.7976931348623157e308)
            for (char c : engine.digits(magnitude))
                d.add(static_cast<std::uint64_t>(c));
        if (i % 80 == 0)
            for (char c : engine.read(texts.text()))
                d.add(static_cast<std::uint64_t>(c));
    }
    return d.value();
}

} // namespace operands
