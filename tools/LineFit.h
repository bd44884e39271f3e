#pragma once

// A straight line through points by least squares, in the Runs' extended
// arithmetic (its faults no errors: an infinity is an answer): y = intercept
// + slope × x, with R², and where the line crosses y = 0. The sums are kept
// as the points come, so that a line through any number of points takes no
// more memory than through two; the standard errors take a second pass over
// the points (lineErrors).

#include "common/Extended.h"

#include <cstddef>
#include <span>

namespace kav::calc {

struct LineFit {
    enum class Outcome { Fitted, TooFewPoints, SameX, SameY };
    Outcome outcome = Outcome::TooFewPoints;
    std::size_t points = 0;
    Ext slope = 0;
    Ext intercept = 0; // y at x = 0
    double r2 = 0;
    Ext crossing = 0; // x where the line meets y = 0
    // The means and the spread of x, for the errors.
    Ext xMean = 0, yMean = 0, sxx = 0;
};

// The sums of the x, the y and their squares and products, each taken from
// the first point's x and y (which keeps the cancellation at the end small)
// and each with its rounding errors carried along (Knuth's two-sum).
class LineSums {
public:
    void add(double x, double y);
    std::size_t points() const { return n_; }
    // Fitted when there are at least two points, not all at the same x and
    // not all at the same y.
    LineFit fit() const;

private:
    struct Sum {
        Ext value = 0, error = 0;
        void add(Ext x);
        Ext total() const { return value + error; }
    };
    std::size_t n_ = 0;
    Ext x0_ = 0, y0_ = 0;
    Sum x_, y_, xx_, xy_, yy_;
};

// The standard errors of a fitted line, from its residuals at the points it
// was fitted to (n - 2 degrees of freedom): of the slope, of the intercept
// and, to first order, of the crossing. NaN for two points.
struct LineErrors {
    double slope = 0, intercept = 0, crossing = 0;
};
LineErrors lineErrors(const LineFit& line, std::span<const double> x, std::span<const double> y);

} // namespace kav::calc
