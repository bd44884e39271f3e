#pragma once

// A straight line through points by least squares, in the extended format:
// y = intercept + slope × x, with R², the standard errors of slope and
// intercept, and where the line crosses y = 0 with the error of that.

#include <cstddef>
#include <span>

namespace kav::calc {

struct LineFit {
    enum class Outcome { Fitted, TooFewPoints, SameX, SameY };
    Outcome outcome = Outcome::TooFewPoints;
    std::size_t points = 0;
    long double slope = 0;
    long double intercept = 0; // y at x = 0
    long double r2 = 0;
    // From the residuals with n - 2 degrees of freedom: NaN for two points.
    long double slopeError = 0;
    long double interceptError = 0;
    long double crossing = 0;      // x where the line meets y = 0
    long double crossingError = 0; // to first order, NaN for two points
};

// Fitted when there are at least two points, not all at the same x and not
// all at the same y.
LineFit fitLine(std::span<const long double> x, std::span<const long double> y);

} // namespace kav::calc
