#include "tools/LineFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kav::calc {

void LineSums::Sum::add(long double x)
{
    const long double t = value + x;
    error += std::fabs(value) >= std::fabs(x) ? (value - t) + x : (x - t) + value;
    value = t;
}

void LineSums::add(long double x, long double y)
{
    if (n_++ == 0) {
        x0_ = x;
        y0_ = y;
    }
    const long double dx = x - x0_, dy = y - y0_;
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
    const auto n = static_cast<long double>(n_);
    const long double sx = x_.total(), sy = y_.total();
    const long double sxx = xx_.total() - sx * sx / n, sxy = xy_.total() - sx * sy / n, syy = yy_.total() - sy * sy / n;
    if (syy <= 0) {
        line.outcome = LineFit::Outcome::SameY;
        return line;
    }
    if (sxx <= 0) {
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
    line.r2 = std::min((sxy / sxx) * (sxy / syy), 1.0L);
    line.crossing = -line.intercept / line.slope;
    return line;
}

LineErrors lineErrors(const LineFit& line, std::span<const long double> x, std::span<const long double> y)
{
    LineErrors e;
    if (line.outcome != LineFit::Outcome::Fitted || x.size() < 3) {
        e.slope = e.intercept = e.crossing = std::numeric_limits<long double>::quiet_NaN();
        return e;
    }
    // The residuals themselves rather than Syy - Sxy^2/Sxx, which cancels to
    // rounding where the points lie close to the line.
    long double residual = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const long double r = y[i] - (line.intercept + line.slope * x[i]);
        residual += r * r;
    }
    const auto n = static_cast<long double>(x.size());
    const long double s2 = residual / (n - 2);
    const long double slopeVariance = s2 / line.sxx;
    e.slope = std::sqrt(slopeVariance);
    e.intercept = std::sqrt(s2 * (1 / n + line.xMean * line.xMean / line.sxx));
    // The crossing is xMean - yMean / slope, and the mean of y and the slope
    // are uncorrelated: its variance is (s²/n + (yMean/slope)² Var(slope)) /
    // slope².
    const long double ratio = line.yMean / line.slope;
    e.crossing = std::sqrt(s2 / n + ratio * ratio * slopeVariance) / std::fabs(line.slope);
    return e;
}

} // namespace kav::calc
