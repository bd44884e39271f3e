#include "tools/LineFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kav::calc {

namespace {

// Zero, or below zero by rounding, or no number: no spread at all.
bool noSpread(Ext s)
{
    const Float80 f = float80Of(s);
    return f.isZero() || f.negative() || f.isNaN();
}

} // namespace

void LineSums::Sum::add(Ext x)
{
    // Knuth's two-sum: the rounding error of each addition, exactly, with no
    // comparison of magnitudes.
    const Ext t = value + x;
    const Ext back = t - value;
    error = error + ((value - (t - back)) + (x - back));
    value = t;
}

void LineSums::add(double xValue, double yValue)
{
    fpu::UncheckedArithmetic unchecked;
    const Ext x = xValue, y = yValue;
    if (n_++ == 0) {
        x0_ = x;
        y0_ = y;
    }
    const Ext dx = x - x0_, dy = y - y0_;
    x_.add(dx);
    y_.add(dy);
    xx_.add(dx * dx);
    xy_.add(dx * dy);
    yy_.add(dy * dy);
}

LineFit LineSums::fit() const
{
    LineFit line;
    line.points = n_;
    if (n_ < 2)
        return line;
    fpu::UncheckedArithmetic unchecked;
    const Ext n = static_cast<double>(n_); // exact below 2^53 points
    const Ext sx = x_.total(), sy = y_.total();
    const Ext sxx = xx_.total() - sx * sx / n, sxy = xy_.total() - sx * sy / n, syy = yy_.total() - sy * sy / n;
    if (noSpread(syy)) {
        line.outcome = LineFit::Outcome::SameY;
        return line;
    }
    if (noSpread(sxx)) {
        line.outcome = LineFit::Outcome::SameX;
        return line;
    }
    line.outcome = LineFit::Outcome::Fitted;
    line.slope = sxy / sxx;
    line.xMean = x0_ + sx / n;
    line.yMean = y0_ + sy / n;
    line.sxx = sxx;
    line.intercept = line.yMean - line.slope * line.xMean;
    // The residual sum of squares of a least-squares line is Syy - Sxy^2/Sxx.
    line.r2 = std::min(toDouble((sxy / sxx) * (sxy / syy)), 1.0);
    line.crossing = -line.intercept / line.slope;
    return line;
}

LineErrors lineErrors(const LineFit& line, std::span<const double> x, std::span<const double> y)
{
    LineErrors e;
    if (line.outcome != LineFit::Outcome::Fitted || x.size() < 3) {
        e.slope = e.intercept = e.crossing = std::numeric_limits<double>::quiet_NaN();
        return e;
    }
    fpu::UncheckedArithmetic unchecked;
    // The residuals themselves rather than Syy - Sxy^2/Sxx, which cancels to
    // rounding where the points lie close to the line.
    Ext residual = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const Ext r = Ext(y[i]) - (line.intercept + line.slope * x[i]);
        residual = residual + r * r;
    }
    const Ext n = static_cast<double>(x.size());
    const Ext s2 = residual / (n - Ext(2));
    const Ext slopeVariance = s2 / line.sxx;
    // The square roots of doubles, correctly rounded everywhere.
    e.slope = std::sqrt(toDouble(slopeVariance));
    e.intercept = std::sqrt(toDouble(s2 * (Ext(1) / n + line.xMean * line.xMean / line.sxx)));
    // The crossing is xMean - yMean / slope, and the mean of y and the slope
    // are uncorrelated: its variance is (s²/n + (yMean/slope)² Var(slope)) /
    // slope².
    const Ext ratio = line.yMean / line.slope;
    e.crossing = std::sqrt(toDouble((s2 / n + ratio * ratio * slopeVariance) / (line.slope * line.slope)));
    return e;
}

} // namespace kav::calc
