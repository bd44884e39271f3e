// The image module's plots: C–V and 1/C^n–V charts drawn with Qt Charts onto
// an image or into SVG, offscreen, and below them the apparent doping
// profile where there is one.

#include "tools/ImageModule.h"
#include "tools/ImageModuleSupport.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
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
const QColor kPointColor(0, 0, 255);
const QColor kFitColor(255, 0, 0);

struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return !(lo <= hi); }
};

// An axis over `range`, widened by `margin` of its span on both sides so
// that no point sits on the frame, then rounded to nice ticks.
QValueAxis* axis(const QString& title, Range range, const char* format, double margin)
{
    auto* a = new QValueAxis;
    a->setTitleText(title);
    a->setLabelFormat(format);
    if (range.empty())
        range = Range{0, 1};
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

QChart* chart(const QString& title, const QString& xTitle, const QString& yTitle, const char* yFormat,
              const QString& pointsName, const std::vector<QPointF>& points, const std::vector<QPointF>& line,
              const QString& lineName, bool yFromZero)
{
    auto* c = new QChart;
    c->setTitle(title);
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);

    Range xs, ys;
    if (yFromZero)
        ys.add(0);
    auto* computed = new QScatterSeries;
    computed->setName(pointsName);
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

    QValueAxis* x = axis(xTitle, xs, "%g", 0.02);
    QValueAxis* y = axis(yTitle, ys, yFormat, 0);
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

// The height of the plots of `data`: two charts, or three with a profile.
int height(const PlotData& data)
{
    return (data.profile.empty() ? 2 : 3) * kChartHeight;
}

// Renders the charts with `painter` on a kWidth × height(data) surface.
void paint(QPainter& painter, const PlotData& data)
{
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
        lineName = QStringLiteral("fit: intercept %1 V, %2 = %3 %4, R\u00B2 = %5")
                       .arg(QString::number(data.vbi, 'g', 4), QString::fromStdString(data.dopingSymbol),
                            QString::number(data.doping, 'g', 4), QString::fromStdString(data.dopingUnit),
                            QString::number(data.r2, 'g', 6));
    }
    const QString kind = QString::fromStdString(data.title);

    const int h = height(data);
    QGraphicsScene scene(0, 0, kWidth, h);
    scene.setBackgroundBrush(Qt::white);
    QChart* top = chart(kind + QStringLiteral(": C\u2013V"), QStringLiteral("Va (V)"),
                        QStringLiteral("C (%1)").arg(QString::fromStdString(data.capacitanceUnit)), "%g", pointsName,
                        cv, {}, {}, false);
    QChart* bottom = chart(kind + QStringLiteral(": %1\u2013V").arg(inverseText), QStringLiteral("Va (V)"),
                           QStringLiteral("%1 (%2)").arg(inverseText, QString::fromStdString(data.inverseUnit)), "%.3g",
                           pointsName, inverse, line, lineName, true);
    scene.addItem(top);
    scene.addItem(bottom);
    top->setGeometry(QRectF(0, 0, kWidth, kChartHeight));
    bottom->setGeometry(QRectF(0, kChartHeight, kWidth, kChartHeight));
    if (!profile.empty()) {
        QChart* third = chart(kind + QStringLiteral(": apparent doping profile"), QStringLiteral("W (nm)"),
                              QStringLiteral("N (cm\u207B\u00B3)"), "%.3g",
                              QStringLiteral("from the local slope of 1/C\u00B2"), profile, {}, {}, true);
        scene.addItem(third);
        third->setGeometry(QRectF(0, 2 * kChartHeight, kWidth, kChartHeight));
    }

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(0, 0, kWidth, h), QRectF(0, 0, kWidth, h));
}

bool isSvg(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string ending = path.substr(path.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return ending == ".svg";
}

} // namespace

} // namespace kav::calc

extern "C" bool kavrelon_calc_write_plot(const kav::calc::PlotData* data, const char* path, std::string* error)
{
    using namespace kav::calc;
    const auto application = applicationForImages();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (isSvg(path)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(kWidth, height(*data)));
        svg.setViewBox(QRect(0, 0, kWidth, height(*data)));
        svg.setTitle(QStringLiteral("kavrelon-calc %1").arg(QString::fromStdString(data->command)));
        QPainter painter(&svg);
        paint(painter, *data);
    } else {
        QImage image(kWidth, height(*data), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paint(painter, *data);
        }
        if (!image.save(&buffer, "PNG")) {
            *error = "cannot encode the PNG image";
            return false;
        }
    }
    buffer.close();
    return writeFile(path, bytes, *error);
}
