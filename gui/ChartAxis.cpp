#include "gui/ChartAxis.h"

#include <QtCharts/QCategoryAxis>

namespace {

QString superscript(int n)
{
    static const char16_t kDigits[] = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
    QString digits = QString::number(std::abs(n));
    for (QChar& c : digits)
        c = QChar(kDigits[c.unicode() - '0']);
    return (n < 0 ? QStringLiteral("\u207B") : QString()) + digits;
}

// A typeset minus instead of the hyphen.
QString withMinus(QString text)
{
    return text.replace(QLatin1Char('-'), QChar(0x2212));
}

} // namespace

QString chartNumber(double value, int digits)
{
    if (value == 0 || !std::isfinite(value))
        return withMinus(QString::number(value, 'g', digits));
    // Rounded to its digits first, so that the exponent is that of the
    // number shown (9.9996 to four digits is 10.00).
    const QString rounded = QString::number(value, 'e', digits - 1); // "-2.822e+04"
    const qsizetype e = rounded.indexOf(QLatin1Char('e'));
    const int exponent = rounded.mid(e + 1).toInt();
    // Plain where every digit has its place before the point: as many
    // places after it as the digits need.
    const bool plain = exponent >= -3 && exponent < std::min(5, digits);
    QString text = plain ? QString::number(value, 'f', std::max(0, digits - 1 - exponent)) : rounded.left(e);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return plain ? withMinus(text) : withMinus(text) + QStringLiteral("\u00D710") + superscript(exponent);
}

Ticks niceTicks(double lo, double hi, int steps)
{
    const double raw = (hi - lo) / steps;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    Ticks t;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        t.step = m * magnitude;
        if (t.step >= raw * (1 - 1e-12))
            break;
    }
    t.first = (long long)std::floor(lo / t.step + 1e-9);
    t.last = (long long)std::ceil(hi / t.step - 1e-9);
    if (t.last <= t.first)
        t.last = t.first + 1;
    return t;
}

QStringList tickLabels(const Ticks& t)
{
    const double largest = std::max(std::fabs(t.at(t.first)), std::fabs(t.at(t.last)));
    const int stepExponent = int(std::floor(std::log10(t.step) + 1e-9));
    const bool plain = largest < 1e5 && stepExponent >= -3;
    QStringList labels;
    for (long long k = t.first; k <= t.last; ++k) {
        const double v = t.at(k);
        if (k == 0) {
            labels << QStringLiteral("0");
        } else if (plain) {
            labels << withMinus(QString::number(v, 'f', std::max(0, -stepExponent)));
        } else {
            int exponent = int(std::floor(std::log10(std::fabs(v)) + 1e-9));
            QString mantissa = QString::number(v / std::pow(10.0, exponent), 'f', std::max(0, exponent - stepExponent));
            if (mantissa.contains(QLatin1Char('.'))) {
                while (mantissa.endsWith(QLatin1Char('0')))
                    mantissa.chop(1);
                if (mantissa.endsWith(QLatin1Char('.')))
                    mantissa.chop(1);
            }
            labels << withMinus(mantissa) + QStringLiteral("\u00D710") + superscript(exponent);
        }
    }
    return labels;
}

ChartAxis chartAxis(const QString& title, ValueRange range, double margin, int steps)
{
    auto* a = new QCategoryAxis;
    a->setTitleText(title);
    if (range.empty())
        range = ValueRange{0, 1};
    if (range.lo == range.hi) {
        const double pad = range.lo == 0 ? 1 : std::fabs(range.lo) * 0.1;
        range.lo -= pad;
        range.hi += pad;
    }
    const double pad = (range.hi - range.lo) * margin;
    Ticks t = niceTicks(range.lo - pad, range.hi + pad, steps);
    if (!(t.step > 0) || !std::isfinite(t.step) || !std::isfinite(range.hi - range.lo))
        t = niceTicks(0, 1, steps); // a span beyond the doubles: the frame alone
    const QStringList labels = tickLabels(t);
    a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    a->setStartValue(double(t.first - 1));
    for (long long k = t.first; k <= t.last; ++k)
        a->append(labels[int(k - t.first)], double(k));
    a->setRange(double(t.first), double(t.last));
    return ChartAxis{a, t.step};
}
