// The image module's plots: C–V and 1/C²–V charts drawn with Qt Charts onto
// an image or into SVG, offscreen.

#include "tools/ImageModule.h"
#include "tools/ImageModuleSupport.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kav::calc {

namespace {

constexpr int kWidth = 800;
constexpr int kChartHeight = 450;
constexpr int kHeight = 2 * kChartHeight;
const QColor kPointColor(0, 0, 255);
const QColor kFitColor(255, 0, 0);

QChart* chart(const QString& title, const QString& xTitle, const QString& yTitle, const char* yFormat,
              const std::vector<QPointF>& points, const std::vector<QPointF>& line, const QString& lineName,
              bool yFromZero)
{
    auto* c = new QChart;
    c->setTitle(title);
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);

    ValueRange xs, ys;
    if (yFromZero)
        ys.add(0);
    auto* computed = new QScatterSeries;
    computed->setName(QStringLiteral("computed"));
    computed->setMarkerSize(7);
    computed->setColor(kPointColor);
    computed->setBorderColor(kPointColor);
    for (const QPointF& p : points) {
        computed->append(p);
        xs.add(p.x());
        ys.add(p.y());
    }
    c->addSeries(computed);

    QLineSeries* fitted = nullptr;
    if (!line.empty()) {
        fitted = new QLineSeries;
        fitted->setName(lineName);
        fitted->setPen(QPen(kFitColor, 1.5));
        for (const QPointF& p : line) {
            fitted->append(p);
            xs.add(p.x());
            ys.add(p.y());
        }
        c->addSeries(fitted);
    }

    QValueAxis* x = valueAxis(xTitle, xs, "%g", 0.02);
    QValueAxis* y = valueAxis(yTitle, ys, yFormat, 0);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    computed->attachAxis(x);
    computed->attachAxis(y);
    if (fitted) {
        fitted->attachAxis(x);
        fitted->attachAxis(y);
    }
    c->legend()->setAlignment(Qt::AlignBottom);
    return c;
}

// Renders both charts with `painter` on a kWidth × kHeight surface.
void paint(QPainter& painter, const PlotData& data)
{
    std::vector<QPointF> cv, mott, line;
    for (const PlotPoint& p : data.points) {
        cv.emplace_back(p.va, p.capacitance);
        mott.emplace_back(p.va, p.invC2);
    }
    QString lineName;
    if (data.fitted) {
        for (double x : {data.lineFrom, data.lineTo})
            line.emplace_back(x, data.intercept + data.slope * x);
        // Four digits in the legend; the tool's output has them all.
        lineName = QStringLiteral("fit: intercept %1 V, N = %2 cm\u207B\u00B3, R\u00B2 = %3")
                       .arg(QString::number(data.vbi, 'g', 4), QString::number(data.density, 'g', 4),
                            QString::number(data.r2, 'g', 6));
    }
    const QString kind = QString::fromStdString(data.title);

    QGraphicsScene scene(0, 0, kWidth, kHeight);
    scene.setBackgroundBrush(Qt::white);
    QChart* top = chart(kind + QStringLiteral(": C\u2013V"), QStringLiteral("Va (V)"), QStringLiteral("C (pF)"), "%g",
                        cv, {}, {}, false);
    QChart* bottom = chart(kind + QStringLiteral(": 1/C\u00B2\u2013V"), QStringLiteral("Va (V)"),
                           QStringLiteral("1/C\u00B2 (F\u207B\u00B2)"), "%.3g", mott, line, lineName, true);
    scene.addItem(top);
    scene.addItem(bottom);
    top->setGeometry(QRectF(0, 0, kWidth, kChartHeight));
    bottom->setGeometry(QRectF(0, kChartHeight, kWidth, kChartHeight));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(0, 0, kWidth, kHeight), QRectF(0, 0, kWidth, kHeight));
}

} // namespace

} // namespace kav::calc

extern "C" bool kavrelon_calc_write_plot(const kav::calc::PlotData* data, const char* path, std::string* error)
{
    using namespace kav::calc;
    return writeImageFile(
        path, QSize(kWidth, kHeight), QStringLiteral("kavrelon-calc sweep"),
        [data](QPainter& painter) { paint(painter, *data); }, *error);
}
