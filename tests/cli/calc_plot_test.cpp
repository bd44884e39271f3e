#include "tools/CalcImages.h"

#include "graded/GradedKind.h"
#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/RequestOf.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

using namespace kav;
using namespace kav::calc;

namespace {

// The module as built, wherever the test runs from.
const std::string kModule = KAVRELON_IMAGE_MODULE;

bool write(const Sweep& s, const std::optional<Fit>& fit, const std::string& path, std::string& error)
{
    return writePlot(plotData(s, fit), path, error, kModule);
}

std::string tempPath(const std::string& name)
{
    return ::testing::TempDir() + "kavrelon_plot_" + name;
}

Sweep schottkySweep()
{
    return runSweep(requestOf(schottkyKind(), "n"), parseVoltageRange("-5:1:0.25"));
}

} // namespace

TEST(calc_plot, png_decodes_with_points_and_fitted_line)
{
    const Sweep s = schottkySweep();
    const std::string path = tempPath("cv.png");
    std::string error;
    ASSERT_TRUE(write(s, fitSweep(s, std::nullopt), path, error)) << error;

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
    EXPECT_EQ(image.size(), QSize(800, 900));
    // Blue points in both charts, the red fitted line in the lower one only.
    int blueTop = 0, blueBottom = 0, redTop = 0, redBottom = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool blue = c.blue() > 200 && c.red() < 60 && c.green() < 60;
            const bool red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
            (y < 450 ? blueTop : blueBottom) += blue;
            (y < 450 ? redTop : redBottom) += red;
        }
    EXPECT_GT(blueTop, 500);
    EXPECT_GT(blueBottom, 500);
    EXPECT_LT(redTop, 20); // at most its legend swatch's antialiased edge
    EXPECT_GT(redBottom, 300);
    std::remove(path.c_str());
}

TEST(calc_plot, svg_parses_with_axes_points_and_legend)
{
    const Sweep s = runSweep(requestOf(pnKind()), parseVoltageRange("-5:1:0.5")); // 0.5 computed
    const std::string path = tempPath("cv.svg");
    std::string error;
    ASSERT_TRUE(write(s, fitSweep(s, std::nullopt), path, error)) << error;

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::map<std::string, int> elements;
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        elements[xml.name().toString().toStdString()]++;
        if (xml.name() == QLatin1String("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(elements["svg"], 1);
    // Each computed point is a marker in both charts: -5 ... 0.5 are 12.
    EXPECT_EQ(elements["circle"], 2 * 12);
    EXPECT_GE(elements["polyline"] + elements["path"], 4); // axes, grid and the fitted line
    for (const char* expected : {"pn junction: C\u2013V", "pn junction: 1/C\u00B2\u2013V", "Va (V)", "C (pF)",
                                 "1/C\u00B2 (F\u207B\u00B2)", "computed"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    bool legend = false;
    for (const QString& t : texts)
        legend = legend || t.startsWith(QStringLiteral("fit: intercept 0.6 V, N = 9.99e+14 cm"));
    EXPECT_TRUE(legend) << texts.join(QLatin1Char('|')).toStdString();
    std::remove(path.c_str());
}

// What the module is given: the computed points, and the fitted line run
// from the lowest voltage to where it meets the voltage axis.
TEST(calc_plot, data_holds_the_computed_points_and_the_line)
{
    const Sweep s = runSweep(requestOf(pnKind()), parseVoltageRange("-1:1:0.5"));
    const PlotData d = plotData(s, fitSweep(s, std::nullopt));
    EXPECT_EQ(d.title, "pn junction");
    ASSERT_EQ(d.points.size(), 4u); // 1 is refused
    EXPECT_EQ(d.points[0].va, -1);
    EXPECT_EQ(d.points[3].va, 0.5);
    EXPECT_EQ(d.points[3].capacitance, 28.9141201777669);
    EXPECT_TRUE(d.fitted);
    EXPECT_EQ(d.lineFrom, -1);
    EXPECT_NEAR(d.lineTo, 0.6, 1e-12);
    EXPECT_NEAR(d.intercept + d.slope * d.lineTo, 0, 1e-12 * d.intercept);

    const Sweep p = runSweep(requestOf(schottkyKind(), "p"), parseVoltageRange("0.5:0.7:0.1"));
    const PlotData q = plotData(p, fitSweep(p, std::nullopt)); // the fit needs two points
    EXPECT_EQ(q.title, "Schottky junction, p-type");
    EXPECT_EQ(q.points.size(), 1u);
    EXPECT_FALSE(q.fitted);

    // A graded junction's plots name its 1/C³ line and the gradient.
    const Sweep g = runSweep(requestOf(gradedKind(), nullptr, {{"gradient", "3e21"}}), parseVoltageRange("-2:0:0.5"));
    const PlotData h = plotData(g, fitSweep(g, std::nullopt));
    EXPECT_EQ(h.inverseText, "1/C\u00B3");
    EXPECT_EQ(h.inverseUnit, "F\u207B\u00B3");
    EXPECT_EQ(h.dopingSymbol, "a");
    EXPECT_EQ(h.dopingUnit, "cm\u207B\u2074");
    EXPECT_NEAR(h.doping, 3e21, 3e21 * 1e-12);
    EXPECT_EQ(h.points[0].inverse, g.points[0].inverse);
}

// Measured data: the points in all three charts, the fitted line in the
// middle one, the apparent doping profile below.
TEST(calc_plot, cv_plots_show_the_data_the_line_and_the_profile)
{
    std::string text = "Va (V),C (pF)\n";
    const Sweep s = runSweep(requestOf(schottkyKind(), "n", {{"nd", "3e16"}}), parseVoltageRange("-4:0:0.5"));
    for (const SweepPoint& p : s.points)
        text += decimalText(p.va) + "," + *p.result.results[2] + "\n";
    CvSettings settings;
    settings.areaText = "0.1";
    settings.epsrText = "11.8";
    const CvData data = readCvData(text);
    const CvReport report{"lab/diode.csv", data, analyseCv(data, settings)};
    const PlotData d = plotData(report);
    EXPECT_EQ(d.title, "diode.csv, abrupt junction");
    EXPECT_EQ(d.profile.size(), 9u);

    const std::string path = tempPath("measured.svg");
    std::string error;
    ASSERT_TRUE(writePlot(d, path, error, kModule)) << error;
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int circles = 0;
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        circles += xml.name() == QLatin1String("circle");
        if (xml.name() == QLatin1String("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(circles, 3 * 9);
    for (const char* expected : {"diode.csv, abrupt junction: C\u2013V", "diode.csv, abrupt junction: 1/C\u00B2\u2013V",
                                 "diode.csv, abrupt junction: apparent doping profile", "W (nm)", "N (cm\u207B\u00B3)",
                                 "measured", "from the local slope of 1/C\u00B2"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    bool legend = false;
    for (const QString& t : texts)
        legend = legend || t.startsWith(QStringLiteral("fit: intercept 0.6 V, N = 3e+16 cm"));
    EXPECT_TRUE(legend) << texts.join(QLatin1Char('|')).toStdString();
    std::remove(path.c_str());
}

TEST(calc_plot, a_file_that_cannot_be_written_is_an_error)
{
    const Sweep s = schottkySweep();
    std::string error;
    EXPECT_FALSE(write(s, std::nullopt, "/nonexistent-folder/cv.png", error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(write(s, std::nullopt, "/dev/full", error)); // a PNG, as the name has no .svg
    EXPECT_EQ(error, "No space left on device");
    EXPECT_FALSE(writePlot(plotData(s, std::nullopt), tempPath("x.png"), error, ""));
    EXPECT_EQ(error, "the image module kavrelon-calc-images.so is not installed (built without Qt?)");
    EXPECT_FALSE(writePlot(plotData(s, std::nullopt), tempPath("x.png"), error, "/nonexistent/module.so"));
    EXPECT_EQ(error.rfind("cannot load the image module: /nonexistent/module.so: ", 0), 0u) << error;
}

// The band diagram's writer: one line per file that cannot be written, and
// the module's absence said once.
TEST(calc_plot, pictures_that_cannot_be_written_are_listed)
{
    const Request pn = requestOf(pnKind());
    const PictureData data = pictureData(pn, run(pn));
    const std::string png = tempPath("band.png");
    const std::vector<PictureFile> files{{PictureFormat::Png, png},
                                         {PictureFormat::Svg, "/nonexistent-folder/band.svg"}};
    EXPECT_EQ(writePicture(data, files, kModule),
              std::vector<std::string>{"cannot write /nonexistent-folder/band.svg: No such file or directory"});
    QImage image;
    EXPECT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    EXPECT_EQ(image.size(), QSize(617, 505));
    std::remove(png.c_str());

    EXPECT_EQ(
        writePicture(data, files, ""),
        std::vector<std::string>{"the image module kavrelon-calc-images.so is not installed (built without Qt?)"});
    const std::vector<std::string> failures = writePicture(data, files, "/nonexistent/module.so");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("cannot load the image module: /nonexistent/module.so: ", 0), 0u) << failures[0];
}
