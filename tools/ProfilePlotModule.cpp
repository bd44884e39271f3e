// The image module's profile panels: the charge density, the field, the
// potential and the band edges across a Run's depletion layers, stacked
// over one x axis, drawn with Qt Charts onto an image or into SVG.

#include "tools/ImageModule.h"
#include "tools/ImageModuleSupport.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kav::calc {

namespace {

constexpr int kWidth = 800;
constexpr int kPanelHeight = 300;
constexpr int kPanels = 4;
constexpr int kHeight = kPanels * kPanelHeight;

// A curve of one quantity of a profile: which values, in what pen.
struct Trace {
    QString name;
    const std::vector<double>* values;
    QPen pen;
};

QChart* panel(const QString& title, const QString& yTitle, const std::vector<double>& x,
              const std::vector<Trace>& traces)
{
    auto* c = new QChart;
    c->setTitle(title);
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);
    ValueRange xs, ys;
    for (double v : x)
        xs.add(v);
    std::vector<QLineSeries*> series;
    for (const Trace& t : traces) {
        auto* s = new QLineSeries;
        s->setName(t.name);
        s->setPen(t.pen);
        for (std::size_t i = 0; i < x.size() && i < t.values->size(); ++i)
            s->append(x[i], (*t.values)[i]);
        for (double v : *t.values)
            ys.add(v);
        c->addSeries(s);
        series.push_back(s);
    }
    QValueAxis* xAxis = valueAxis(QStringLiteral("x (nm)"), xs, "%.4g", 0);
    QValueAxis* yAxis = valueAxis(yTitle, ys, "%.4g", 0.1);
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);
    for (QLineSeries* s : series) {
        s->attachAxis(xAxis);
        s->attachAxis(yAxis);
    }
    c->legend()->setAlignment(Qt::AlignBottom);
    return c;
}

void paint(QPainter& painter, const ProfilePlotData& data)
{
    std::vector<Trace> rho, field, potential, bands;
    for (const ProfileCurve& curve : data.curves) {
        const QColor colour(curve.red, curve.green, curve.blue);
        const QString name = QString::fromStdString(curve.name);
        const QPen pen(colour, 1.5);
        QPen dashed = pen;
        dashed.setStyle(Qt::DashLine);
        // Four digits in the legends; the tool's output has them all.
        rho.push_back({name + QStringLiteral(" (Q/A %1 C/cm\u00B2)").arg(QString::number(curve.charge, 'g', 4)),
                       &curve.rho, pen});
        field.push_back(
            {name + QStringLiteral(" (|E|max %1 V/cm)").arg(QString::number(curve.emax, 'g', 4)), &curve.field, pen});
        potential.push_back({name, &curve.potential, pen});
        bands.push_back({QStringLiteral("Ec, ") + name, &curve.ec, pen});
        bands.push_back({QStringLiteral("Ev, ") + name, &curve.ev, dashed});
    }
    const QString kind = QString::fromStdString(data.title);
    const QString reference = QString::fromStdString(data.reference);

    QGraphicsScene scene(0, 0, kWidth, kHeight);
    scene.setBackgroundBrush(Qt::white);
    QChart* charts[kPanels] = {
        panel(kind + QStringLiteral(": charge density"), QStringLiteral("\u03C1 (C/cm\u00B3)"), data.x, rho),
        panel(kind + QStringLiteral(": electric field"), QStringLiteral("E (V/cm)"), data.x, field),
        panel(kind + QStringLiteral(": potential, ") + reference, QStringLiteral("\u03C6 (V)"), data.x, potential),
        panel(kind + QStringLiteral(": band edges, ") + reference, QStringLiteral("energy (eV)"), data.x, bands),
    };
    for (int i = 0; i < kPanels; ++i) {
        scene.addItem(charts[i]);
        charts[i]->setGeometry(QRectF(0, i * kPanelHeight, kWidth, kPanelHeight));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(0, 0, kWidth, kHeight), QRectF(0, 0, kWidth, kHeight));
}

} // namespace

} // namespace kav::calc

extern "C" bool kavrelon_calc_write_profile_plot(const kav::calc::ProfilePlotData* data, const char* path,
                                                 std::string* error)
{
    using namespace kav::calc;
    return writeImageFile(
        path, QSize(kWidth, kHeight), QStringLiteral("kavrelon-calc profile"),
        [data](QPainter& painter) { paint(painter, *data); }, *error);
}
