// The running sums of the sweep's fit against an exact reference (MPFR),
// where the build has MPFR.

#include "tools/CalcSweep.h"

#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/RequestOf.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <mpfr.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace kav;
using namespace kav::calc;

namespace {

double relative(double value, double expected)
{
    return std::fabs(value - expected) / std::fabs(expected);
}

// A number of 512 bits: for the fit, exact enough to be the reference.
class Big {
public:
    Big(double v = 0)
    {
        mpfr_init2(v_, 512);
        mpfr_set_d(v_, v, MPFR_RNDN);
    }
    Big(const Big& o)
    {
        mpfr_init2(v_, 512);
        mpfr_set(v_, o.v_, MPFR_RNDN);
    }
    Big& operator=(const Big& o)
    {
        mpfr_set(v_, o.v_, MPFR_RNDN);
        return *this;
    }
    ~Big() { mpfr_clear(v_); }
    friend Big operator+(const Big& a, const Big& b) { return op(mpfr_add, a, b); }
    friend Big operator-(const Big& a, const Big& b) { return op(mpfr_sub, a, b); }
    friend Big operator*(const Big& a, const Big& b) { return op(mpfr_mul, a, b); }
    friend Big operator/(const Big& a, const Big& b) { return op(mpfr_div, a, b); }
    double toDouble() const { return mpfr_get_d(v_, MPFR_RNDN); }

private:
    template <class F>
    static Big op(F f, const Big& a, const Big& b)
    {
        Big r;
        f(r.v_, a.v_, b.v_, MPFR_RNDN);
        return r;
    }
    mpfr_t v_;
};

} // namespace

// The running sums give the line of two exact passes over the stored points
// (means first, then the centred sums), to the last bit or two, over many
// points and wide ranges where the intercept cancels.
TEST(calc_fit, running_sums_match_two_exact_passes_over_the_points)
{
    struct Case {
        Request request;
        const char* range;
    };
    const Case cases[] = {
        {requestOf(pnKind()), "-50:0:0.001"},
        {requestOf(schottkyKind(), "n", {{"nd", "3.3e15"}, {"vbi", "0.72"}}), "-1000:0.5:0.013"},
        {requestOf(pnKind(), nullptr, {{"nd", "1e16"}, {"na", "1e16"}, {"area", "1e-4"}}), "-3:0:0.0001"},
        {requestOf(schottkyKind(), "p", {{"na", "7e17"}, {"vbi", "0.45"}}), "0:-100:-0.0007"},
    };
    for (const Case& c : cases) {
        const Sweep s = runSweep(c.request, parseVoltageRange(c.range));
        std::vector<Big> x, y;
        for (const SweepPoint& p : s.points) {
            if (p.va.digits <= 0 && p.result.status == Status::Ok) {
                x.emplace_back(std::strtod(p.vaText.c_str(), nullptr));
                y.emplace_back(p.inverse);
            }
        }
        Big xm, ym;
        for (std::size_t i = 0; i < x.size(); ++i)
            xm = xm + x[i], ym = ym + y[i];
        xm = xm / Big(static_cast<double>(x.size()));
        ym = ym / Big(static_cast<double>(x.size()));
        Big sxx, sxy;
        for (std::size_t i = 0; i < x.size(); ++i)
            sxx = sxx + (x[i] - xm) * (x[i] - xm), sxy = sxy + (x[i] - xm) * (y[i] - ym);
        const Big slope = sxy / sxx, intercept = ym - slope * xm;

        const Fit f = fitSweep(s, std::nullopt);
        ASSERT_EQ(f.error, "") << c.range;
        EXPECT_EQ(f.points, x.size()) << c.range;
        EXPECT_LT(relative(f.slope, slope.toDouble()), 5e-16) << c.range;
        EXPECT_LT(relative(f.intercept, intercept.toDouble()), 5e-16) << c.range;
        EXPECT_LT(relative(f.vbi, (Big(0) - intercept / slope).toDouble()), 5e-16) << c.range;
        EXPECT_GT(f.r2, 1 - 1e-12) << c.range;
        EXPECT_LE(f.r2, 1) << c.range;
    }
}
