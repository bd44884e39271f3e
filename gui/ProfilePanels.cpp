#include "gui/ProfilePanels.h"

#include "gui/ChartAxis.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLegend>

#include <vector>

namespace {

constexpr int kPanels = 4;
// Steps between ticks: a panel is short, and a label taller than its step
// would be cut.
constexpr int kPanelSteps = 5;

// A curve of one quantity of a profile: which values, in what pen.
struct Trace {
    QString name;
    const std::vector<double>* values;
    QPen pen;
};

QChart* panel(const QString& title, const QString& xTitle, const QString& yTitle, const std::vector<double>& x,
              const std::vector<Trace>& traces)
{
    auto* c = new QChart;
    c->setTitle(title);
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);
    ValueRange xs, ys;
    for (double v : x)
        xs.add(v);
    for (const Trace& t : traces)
        for (double v : *t.values)
            ys.add(v);
    const ChartAxis xAxis = chartAxis(xTitle, xs, 0);
    const ChartAxis yAxis = chartAxis(yTitle, ys, 0.1, kPanelSteps);
    std::vector<QLineSeries*> series;
    for (const Trace& t : traces) {
        auto* s = new QLineSeries;
        s->setName(t.name);
        s->setPen(t.pen);
        // In the axes' steps between ticks.
        for (std::size_t i = 0; i < x.size() && i < t.values->size(); ++i)
            s->append(xAxis.at(x[i]), yAxis.at((*t.values)[i]));
        c->addSeries(s);
        series.push_back(s);
    }
    c->addAxis(xAxis.axis, Qt::AlignBottom);
    c->addAxis(yAxis.axis, Qt::AlignLeft);
    for (QLineSeries* s : series) {
        s->attachAxis(xAxis.axis);
        s->attachAxis(yAxis.axis);
    }
    // The legend shows each curve as it is drawn: a line, solid or dashed.
    c->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    c->legend()->setAlignment(Qt::AlignBottom);
    return c;
}

} // namespace

void paintProfilePanels(QPainter& painter, const kav::ProfilePlotData& data, const ProfilePanelTexts& texts,
                        const QSizeF& size)
{
    std::vector<Trace> traces[kPanels];
    for (const kav::ProfileCurve& curve : data.curves) {
        const QColor colour(curve.color.r, curve.color.g, curve.color.b);
        const QString name = QString::fromStdString(curve.name);
        const QPen pen(colour, 1.5);
        QPen dashed = pen;
        dashed.setStyle(Qt::DashLine);
        // Four digits in the legends, written as the axes write numbers;
        // the outputs in figures have them all.
        traces[0].push_back({texts.chargeLegend.arg(name, chartNumber(curve.charge, 4)), &curve.rho, pen});
        traces[1].push_back({texts.fieldLegend.arg(name, chartNumber(curve.emax, 4)), &curve.field, pen});
        traces[2].push_back({texts.potentialLegend.arg(name), &curve.potential, pen});
        traces[3].push_back({texts.ecLegend.arg(name), &curve.ec, pen});
        traces[3].push_back({texts.evLegend.arg(name), &curve.ev, dashed});
    }

    const double width = size.width(), height = size.height() / kPanels;
    QGraphicsScene scene(0, 0, width, size.height());
    scene.setBackgroundBrush(Qt::white);
    for (int i = 0; i < kPanels; ++i) {
        QChart* chart = panel(texts.titles[i], texts.xAxis, texts.valueAxes[i], data.x, traces[i]);
        scene.addItem(chart);
        chart->setGeometry(QRectF(0, i * height, width, height));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF all(QPointF(0, 0), size);
    scene.render(&painter, all, all);
}
