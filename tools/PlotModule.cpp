// The image module's plots: C–V above, 1/C^n–V with the fitted line below
// (and the apparent doping profile under them where there is one), under a
// heading with the kind and the inputs, onto an image or into SVG,
// offscreen. Qt Charts lays out the frames, axes, grids and legends; the
// points and the fitted line are painted over them here, one marker per
// place a point lands (a sweep of a hundred thousand points would otherwise
// be a hundred thousand chart items).

#include "tools/ImageModule.h"
#include "tools/ImageModuleSupport.h"

#include "gui/PngBytes.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <vector>

namespace kav::calc {

namespace {

const QColor kPointColor(0, 0, 255);
const QColor kFitColor(255, 0, 0);
constexpr qreal kMarkerSize = 7;
constexpr qint64 kMaxPixels = qint64(1) << 26;
constexpr int kPadding = 8; // around the heading

struct Range {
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

// `value` with `digits` significant digits, written m×10ⁿ when it is below
// 10⁻³ or from 10⁵ on: "9.99×10¹⁴", "0.6".
QString numberText(double value, int digits)
{
    if (value == 0 || !std::isfinite(value))
        return withMinus(QString::number(value, 'g', digits));
    int exponent = int(std::floor(std::log10(std::fabs(value))));
    if (exponent >= -3 && exponent < 5)
        return withMinus(QString::number(value, 'g', digits));
    QString mantissa = QString::number(value / std::pow(10.0, exponent), 'g', digits);
    if (mantissa == QLatin1String("10") || mantissa == QLatin1String("-10")) { // rounded up to the next power
        ++exponent;
        mantissa = mantissa.startsWith(QLatin1Char('-')) ? QStringLiteral("-1") : QStringLiteral("1");
    }
    return withMinus(mantissa) + QStringLiteral("\u00D710") + superscript(exponent);
}

// Ticks at whole multiples of a step of 1, 2 or 5 × 10ⁿ, the smallest that
// makes at most eight steps, from at or below `lo` to at or above `hi`.
struct Ticks {
    double step = 1;
    long long first = 0, last = 1; // the ticks are k × step for first <= k <= last

    double at(long long k) const { return double(k) * step; }
};

Ticks niceTicks(double lo, double hi)
{
    const double raw = (hi - lo) / 8;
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

// The labels of `t`: plain decimals, as many as the step needs, when the
// ticks lie below 10⁵ (and the step is at least 10⁻³); otherwise each tick
// as m×10ⁿ with 1 <= |m| < 10 and no more digits than the step needs
// ("0", "5×10²¹", "1×10²²", "1.5×10²²").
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

// An axis over `range`, widened by `margin` of its span on both sides so
// that no point sits on the frame, with ticks at nice values labelled as
// tickLabels writes them. The chart counts along it in steps between ticks
// (a value v is at v / step): Qt Charts takes a span below 10⁻¹² for none,
// and a sweep of 10⁻³⁷ V steps or a capacitance of 10⁻⁸ pF must still plot.
struct Axis {
    QCategoryAxis* axis;
    double step;

    double at(double value) const { return value / step; }
};

Axis axis(const QString& title, Range range, double margin)
{
    auto* a = new QCategoryAxis;
    a->setTitleText(title);
    if (range.empty())
        range = Range{0, 1};
    if (range.lo == range.hi) {
        const double pad = range.lo == 0 ? 1 : std::fabs(range.lo) * 0.1;
        range.lo -= pad;
        range.hi += pad;
    }
    const double pad = (range.hi - range.lo) * margin;
    Ticks t = niceTicks(range.lo - pad, range.hi + pad);
    if (!(t.step > 0) || !std::isfinite(t.step) || !std::isfinite(range.hi - range.lo))
        t = niceTicks(0, 1); // a span beyond the doubles: the frame alone
    const QStringList labels = tickLabels(t);
    a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    a->setStartValue(double(t.first - 1));
    for (long long k = t.first; k <= t.last; ++k)
        a->append(labels[int(k - t.first)], double(k));
    a->setRange(double(t.first), double(t.last));
    return Axis{a, t.step};
}

// One chart: its frame, axes, grid and legend. The points and the line are
// series without data, there for the legend; paintData draws them.
struct Chart {
    QChart* chart;
    QScatterSeries* computed;
    std::vector<QPointF> points;
    std::vector<QPointF> line;
};

Chart chart(const QString& title, const QString& xTitle, const QString& yTitle, const QString& pointsName,
            std::vector<QPointF> points, std::vector<QPointF> line, const QString& lineName, bool yFromZero)
{
    auto* c = new QChart;
    c->setTitle(title);
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);

    Range xs, ys;
    if (yFromZero)
        ys.add(0);
    for (const QPointF& p : points) {
        xs.add(p.x());
        ys.add(p.y());
    }
    for (const QPointF& p : line) {
        xs.add(p.x());
        ys.add(p.y());
    }
    auto* computed = new QScatterSeries;
    computed->setName(pointsName);
    computed->setMarkerSize(kMarkerSize);
    computed->setColor(kPointColor);
    computed->setBorderColor(kPointColor);
    c->addSeries(computed);
    QLineSeries* fitted = nullptr;
    if (!line.empty()) {
        fitted = new QLineSeries;
        fitted->setName(lineName);
        fitted->setPen(QPen(kFitColor, 1.5));
        c->addSeries(fitted);
    }

    const Axis x = axis(xTitle, xs, 0.02);
    const Axis y = axis(yTitle, ys, 0);
    c->addAxis(x.axis, Qt::AlignBottom);
    c->addAxis(y.axis, Qt::AlignLeft);
    computed->attachAxis(x.axis);
    computed->attachAxis(y.axis);
    if (fitted) {
        fitted->attachAxis(x.axis);
        fitted->attachAxis(y.axis);
    }
    for (std::vector<QPointF>* values : {&points, &line})
        for (QPointF& p : *values)
            p = QPointF(x.at(p.x()), y.at(p.y()));
    // The legend shows each series as it is drawn: a dot, a line.
    c->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    c->legend()->setAlignment(Qt::AlignBottom);
    return Chart{c, computed, std::move(points), std::move(line)};
}

// The points and the line of a laid-out chart, in scene coordinates, clipped
// to its plot area. A marker whose centre lands within a tenth of a pixel
// of one already drawn is not drawn again.
void paintData(QPainter& painter, const Chart& c)
{
    const QRectF area = c.chart->mapRectToScene(c.chart->plotArea());
    auto* x = static_cast<QCategoryAxis*>(c.chart->axes(Qt::Horizontal).first());
    auto* y = static_cast<QCategoryAxis*>(c.chart->axes(Qt::Vertical).first());
    const double xSpan = x->max() - x->min(), ySpan = y->max() - y->min();
    const auto place = [&](const QPointF& p) {
        return QPointF(area.left() + (p.x() - x->min()) / xSpan * area.width(),
                       area.bottom() - (p.y() - y->min()) / ySpan * area.height());
    };

    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kPointColor, 1));
    painter.setBrush(kPointColor);
    std::unordered_set<std::uint64_t> drawn;
    const qreal radius = kMarkerSize / 2;
    for (const QPointF& p : c.points) {
        const QPointF at = place(p);
        if (!std::isfinite(at.x()) || !std::isfinite(at.y())
            || !area.adjusted(-radius, -radius, radius, radius).contains(at))
            continue;
        const auto tenth = [](qreal v) { return std::uint64_t(std::uint32_t(std::int32_t(std::lround(v * 10)))); };
        if (!drawn.insert(tenth(at.x()) << 32 | tenth(at.y())).second)
            continue;
        painter.drawEllipse(at, radius, radius);
    }
    if (c.line.size() == 2) {
        painter.setPen(QPen(kFitColor, 1.5));
        painter.drawLine(place(c.line[0]), place(c.line[1]));
    }
    painter.restore();
}

// The heading: the kind in bold, then the inputs, carried on to a new line
// between two of them. Returns its height.
struct Heading {
    std::vector<std::pair<QPointF, QString>> lines; // baseline start, text
    QFont title, body;
    qreal height = 0;
};

Heading heading(const PlotData& data, qreal width)
{
    // Sizes in pixels: a PNG for print has a resolution of its own, which
    // would make point sizes larger than the charts' texts.
    Heading h;
    h.title.setPixelSize(14);
    h.title.setBold(true);
    h.body.setPixelSize(12);
    const QFontMetricsF titleMetrics(h.title), bodyMetrics(h.body);
    qreal top = kPadding;
    h.lines.push_back({QPointF(kPadding, top + titleMetrics.ascent()), QString::fromStdString(data.title)});
    top += titleMetrics.lineSpacing();
    QString line;
    const qreal room = width - 2 * kPadding;
    for (std::size_t i = 0; i < data.inputs.size(); ++i) {
        const QString piece = QString::fromStdString(data.inputs[i]) + (i + 1 < data.inputs.size() ? ", " : "");
        if (!line.isEmpty() && bodyMetrics.horizontalAdvance(line + piece.trimmed()) > room) {
            h.lines.push_back({QPointF(kPadding, top + bodyMetrics.ascent()), line.trimmed()});
            top += bodyMetrics.lineSpacing();
            line.clear();
        }
        line += piece;
    }
    if (!line.isEmpty()) {
        h.lines.push_back({QPointF(kPadding, top + bodyMetrics.ascent()), line.trimmed()});
        top += bodyMetrics.lineSpacing();
    }
    h.height = top + kPadding;
    return h;
}

// Renders the heading and the charts with `painter` on a surface of the
// plot's size.
void paint(QPainter& painter, const PlotData& data)
{
    const qreal width = data.options.width, height = data.options.height;
    std::vector<QPointF> cv, inverse, line, profile;
    for (const PlotPoint& p : data.points) {
        cv.emplace_back(p.va, p.capacitance);
        inverse.emplace_back(p.va, p.inverse);
    }
    for (const ProfilePoint& p : data.profile)
        profile.emplace_back(p.width, p.density);
    const QString inverseText = QString::fromStdString(data.inverseText);
    const QString pointsName = QString::fromStdString(data.pointsName);
    QString lineName;
    if (data.fitted) {
        for (double x : {data.lineFrom, data.lineTo})
            line.emplace_back(x, data.intercept + data.slope * x);
        // Four digits in the legend; the tool's output has them all.
        lineName
            = QStringLiteral("fit: intercept %1 V, %2 = %3 %4, R\u00B2 = %5")
                  .arg(numberText(data.vbi, 4), QString::fromStdString(data.dopingSymbol), numberText(data.doping, 4),
                       QString::fromStdString(data.dopingUnit), numberText(data.r2, 6));
    }
    const QString kind = QString::fromStdString(data.title);
    const Heading head = heading(data, width);
    const qreal chartHeight = (height - head.height) / (profile.empty() ? 2 : 3);

    QGraphicsScene scene(0, 0, width, height);
    scene.setBackgroundBrush(Qt::white);
    std::vector<Chart> charts;
    charts.push_back(chart(kind + QStringLiteral(": C\u2013V"), QStringLiteral("Va (V)"),
                           QStringLiteral("C (%1)").arg(QString::fromStdString(data.capacitanceUnit)), pointsName,
                           std::move(cv), {}, {}, false));
    charts.push_back(chart(kind + QStringLiteral(": %1\u2013V").arg(inverseText), QStringLiteral("Va (V)"),
                           QStringLiteral("%1 (%2)").arg(inverseText, QString::fromStdString(data.inverseUnit)),
                           pointsName, std::move(inverse), std::move(line), lineName, true));
    if (!profile.empty())
        charts.push_back(chart(kind + QStringLiteral(": apparent doping profile"), QStringLiteral("W (nm)"),
                               QStringLiteral("N (cm\u207B\u00B3)"),
                               QStringLiteral("from the local slope of 1/C\u00B2"), std::move(profile), {}, {}, true));
    for (std::size_t i = 0; i < charts.size(); ++i) {
        scene.addItem(charts[i].chart);
        charts[i].chart->setGeometry(QRectF(0, head.height + static_cast<qreal>(i) * chartHeight, width, chartHeight));
    }

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(0, 0, width, height), QRectF(0, 0, width, height));
    for (const Chart& c : charts)
        paintData(painter, c);
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < head.lines.size(); ++i) {
        painter.setFont(i == 0 ? head.title : head.body);
        painter.drawText(head.lines[i].first, head.lines[i].second);
    }
}

} // namespace

} // namespace kav::calc

extern "C" bool kavrelon_calc_write_plot(const kav::calc::PlotData* data, const char* path, std::string* error)
{
    using namespace kav::calc;
    const auto application = applicationForImages();
    const QSize size(qCeil(data->options.width), qCeil(data->options.height));
    QByteArray bytes;
    if (isSvgPath(path)) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRectF(0, 0, data->options.width, data->options.height));
        svg.setResolution(96);
        svg.setTitle(QStringLiteral("kavrelon-calc %1").arg(QString::fromStdString(data->command)));
        QPainter painter(&svg);
        paint(painter, *data);
    } else {
        const double scale = data->options.scale;
        const qint64 w = qCeil(data->options.width * scale), h = qCeil(data->options.height * scale);
        if (w * h > kMaxPixels) {
            *error = "the plot would be " + std::to_string(w) + " x " + std::to_string(h)
                     + " pixels, more than an image may have";
            return false;
        }
        QImage image(int(w), int(h), QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        const int dotsPerMetre = qRound(96 * scale / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paint(painter, *data);
        }
        bytes = pngBytes(image);
        if (bytes.isEmpty()) {
            *error = "cannot encode the PNG image";
            return false;
        }
    }
    return writeFile(path, bytes, *error);
}
