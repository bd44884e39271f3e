#include "gui/ChartAxis.h"

#include <QtCharts/QValueAxis>

#include <cmath>

QValueAxis* valueAxis(const QString& title, ValueRange range, const char* format, double margin)
{
    auto* a = new QValueAxis;
    a->setTitleText(title);
    a->setLabelFormat(format);
    if (range.empty())
        range = ValueRange{0, 1};
    if (range.lo == range.hi) {
        const double pad = range.lo == 0 ? 1 : std::fabs(range.lo) * 0.1;
        range.lo -= pad;
        range.hi += pad;
    }
    const double pad = (range.hi - range.lo) * margin;
    a->setRange(range.lo - pad, range.hi + pad);
    a->applyNiceNumbers();
    return a;
}
