// The image module's plots: C–V above, 1/C^n–V with the fitted line below
// (and the apparent doping profile under them where there is one), under a
// heading with the kind and the inputs, onto an image or into SVG,
// offscreen. Qt Charts lays out the frames, axes, grids and legends; the
// points and the fitted line are painted over them here, one marker per
// place a point lands (a sweep of a hundred thousand points would otherwise
// be a hundred thousand chart items).

#include "tools/ImageModule.h"
#include "tools/ImageModuleSupport.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QPainter>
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
constexpr int kPadding = 8; // around the heading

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

    ValueRange xs, ys;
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

    const ChartAxis x = chartAxis(xTitle, xs, 0.02);
    const ChartAxis y = chartAxis(yTitle, ys, 0);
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
                  .arg(chartNumber(data.vbi, 4), QString::fromStdString(data.dopingSymbol), chartNumber(data.doping, 4),
                       QString::fromStdString(data.dopingUnit), chartNumber(data.r2, 6));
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
    return writeImageFile(
        path, QSizeF(data->options.width, data->options.height), data->options.scale,
        QStringLiteral("kavrelon-calc %1").arg(QString::fromStdString(data->command)),
        [data](QPainter& painter) { paint(painter, *data); }, *error);
}
