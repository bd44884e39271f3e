#pragma once

// The value axes of the charts the program draws (a sweep's plots, the
// profile panels), with one rule for their ticks and numbers: ticks at whole
// multiples of 1, 2 or 5 × 10ⁿ, large and small values written m×10ⁿ
// ("4×10²²", never "4e+22"), negative ones with a true minus sign.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

class QCategoryAxis;

// The lowest and highest of the finite values added.
struct ValueRange {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v)
    {
        if (!std::isfinite(v))
            return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return !(lo <= hi); }
};

// `value` with `digits` significant digits, written m×10ⁿ when it is below
// 10⁻³ or from 10⁵ on, with a true minus sign: "9.99×10¹⁴", "0.6", "−2".
QString chartNumber(double value, int digits);

// Ticks at whole multiples of a step of 1, 2 or 5 × 10ⁿ, the smallest that
// makes at most `steps` steps (about), from at or below `lo` to at or above
// `hi`.
struct Ticks {
    double step = 1;
    long long first = 0, last = 1; // the ticks are k × step for first <= k <= last

    double at(long long k) const { return double(k) * step; }
};
Ticks niceTicks(double lo, double hi, int steps = 8);

// The labels of `t`: plain decimals, as many places as the step needs, when
// the ticks lie below 10⁵ (and the step is at least 10⁻³); otherwise each
// tick as m×10ⁿ with 1 <= |m| < 10 and no more digits than the step needs
// ("0", "5×10²¹", "1×10²²", "1.5×10²²").
QStringList tickLabels(const Ticks& t);

// A chart's axis over `range` (0 to 1 when empty; a tenth of the value
// either side when it is one value), widened by `margin` of its span on both
// sides so that no point sits on the frame, with ticks at nice values
// labelled as tickLabels writes them, about `steps` steps between them (a
// short chart has room for fewer labels). The chart counts along it in steps
// between ticks (a value v is at v / step, `at`): Qt Charts takes a span
// below 10⁻¹² for none, and a sweep of 10⁻³⁷ V steps or a capacitance of
// 10⁻⁸ pF must still plot.
struct ChartAxis {
    QCategoryAxis* axis; // owned by the chart it is added to
    double step;

    double at(double value) const { return value / step; }
};
ChartAxis chartAxis(const QString& title, ValueRange range, double margin, int steps = 8);
