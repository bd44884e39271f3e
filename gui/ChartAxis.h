#pragma once

#include <QString>

#include <algorithm>
#include <limits>

class QValueAxis;

// The lowest and highest of the values added.
struct ValueRange {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return !(lo <= hi); }
};

// A chart's value axis over `range` (0 to 1 when empty; a tenth of the value
// either side when it is one value), widened by `margin` of its span on both
// sides so that no point sits on the frame, then rounded to nice ticks.
// Labels in the printf `format`.
QValueAxis* valueAxis(const QString& title, ValueRange range, const char* format, double margin);
