#include "tools/LineFit.h"

#include <cmath>
#include <limits>

namespace kav::calc {

LineFit fitLine(std::span<const long double> x, std::span<const long double> y)
{
    LineFit fit;
    fit.points = x.size();
    if (x.size() < 2)
        return fit;

    const auto n = static_cast<long double>(x.size());
    long double xm = 0, ym = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        xm += x[i];
        ym += y[i];
    }
    xm /= n;
    ym /= n;
    long double sxx = 0, sxy = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - xm) * (x[i] - xm);
        sxy += (x[i] - xm) * (y[i] - ym);
        syy += (y[i] - ym) * (y[i] - ym);
    }
    if (syy == 0) {
        fit.outcome = LineFit::Outcome::SameY;
        return fit;
    }
    if (sxx == 0) {
        fit.outcome = LineFit::Outcome::SameX;
        return fit;
    }
    fit.outcome = LineFit::Outcome::Fitted;
    fit.slope = sxy / sxx;
    fit.intercept = ym - fit.slope * xm;
    long double residual = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const long double r = y[i] - (fit.intercept + fit.slope * x[i]);
        residual += r * r;
    }
    fit.r2 = 1 - residual / syy;
    fit.crossing = -fit.intercept / fit.slope;

    // The residual variance; the mean of y and the slope are uncorrelated,
    // so the crossing xm - ym / slope has variance (s²/n + (ym/slope)² ×
    // Var(slope)) / slope².
    if (x.size() < 3) {
        fit.slopeError = fit.interceptError = fit.crossingError = std::numeric_limits<long double>::quiet_NaN();
        return fit;
    }
    const long double s2 = residual / (n - 2);
    const long double slopeVariance = s2 / sxx;
    fit.slopeError = std::sqrt(slopeVariance);
    fit.interceptError = std::sqrt(s2 * (1 / n + xm * xm / sxx));
    const long double ratio = ym / fit.slope;
    fit.crossingError = std::sqrt(s2 / n + ratio * ratio * slopeVariance) / std::fabs(fit.slope);
    return fit;
}

} // namespace kav::calc
