#include "tools/CalcImages.h"

#include "graded/GradedKind.h"
#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/PlotSvg.h"
#include "tests/cli/RequestOf.h"
#include "tests/gui/SavedPicture.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <map>
#include <string>

using namespace kav;
using namespace kav::calc;

namespace {

// The module as built, wherever the test runs from.
const std::string kModule = KAVRELON_IMAGE_MODULE;

// Fixes the module path to the built one. Tests of a missing module call writePlot directly,
// because they have to pass another path.
bool write(const Sweep& s, const std::optional<Fit>& fit, const std::string& path, std::string& error)
{
    return writePlot(plotData(s, fit), path, error, kModule);
}

// The caller removes the file as its last step, so a failed ASSERT before that leaves it in the
// temporary folder.
std::string tempPath(const std::string& name)
{
    return ::testing::TempDir() + "kavrelon_plot_" + name;
}

// Gives 25 voltages: 24 steps of 0.25 from -5 to 1, both ends included.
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
    // The height of 900 is what makes y = 450 the border between the two charts in the count
    // below.
    EXPECT_EQ(image.size(), QSize(800, 900));
    // Blue points in both charts, the red fitted line in the lower one only.
    int blueTop = 0, blueBottom = 0, redTop = 0, redBottom = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The thresholds accept only strong blue or strong red, so black, white and grey never
            // count, nor do the paler pixels of an antialiased edge.
            const bool blue = c.blue() > 200 && c.red() < 60 && c.green() < 60;
            const bool red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
            (y < 450 ? blueTop : blueBottom) += blue;
            (y < 450 ? redTop : redBottom) += red;
        }
    // Counts have wide margins because marker and line edges may render a little differently; only
    // presence in the right chart matters.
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
    // Each computed point is a marker in both charts, -5 ... 0.5 are 12,
    // and the legend of each chart shows one.
    EXPECT_EQ(elements["circle"], 2 * 12 + 2);
    EXPECT_GE(elements["polyline"] + elements["path"], 4); // axes, grid and the fitted line
    for (const char* expected : {"pn junction: C\u2013V", "pn junction: 1/C\u00B2\u2013V", "Va (V)", "C (pF)",
                                 "1/C\u00B2 (F\u207B\u00B2)", "computed"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // Qt writes a text in runs of one script.
    const QString all = texts.join(QString());
    for (const char* expected :
         {"fit: intercept 0.6 V, N = 9.99\u00D710\u00B9\u2074 cm\u207B\u00B3, R\u00B2 = 1", "pn junction",
          "junction area 0.1 mm\u00B2, relative permittivity 11.8, diffusion potential 0.6 V, donor density 1e15 "
          "cm\u207B\u00B3",
          "acceptor density 1e18 cm\u207B\u00B3", "applied voltage from -5 V to 1 V in steps of 0.5 V",
          "fit over Va \u2264 0"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << " in " << all.toStdString();
    std::remove(path.c_str());
}

// Each axis has ticks at whole multiples of 1, 2 or 5 × 10ⁿ, labelled with
// ×10ⁿ where the numbers are large or small; no label in e-notation.
TEST(calc_plot, tick_labels_are_written_with_powers_of_ten)
{
    struct Case {
        const char* name;
        std::vector<PlotPoint> points;  // Va, C, 1/C²
        std::vector<const char*> shown; // among the labels
    };
    const Case cases[] = {
        {"a pn sweep",
         {{-5, 3.86, 6.7e22}, {-2, 5.7, 3.1e22}, {0.5, 28.9, 1.2e21}},
         {"0", "1\u00D710\u00B2\u00B2", "7\u00D710\u00B2\u00B2", "5", "30", "\u22126", "1"}},
        {"tiny capacitances",
         {{-1, 1.04e-7, 9.2e37}, {-0.5, 2.96e-7, 1.1e37}},
         {"1\u00D710\u207B\u2077", "1.5\u00D710\u207B\u2077", "3\u00D710\u207B\u2077", "2\u00D710\u00B3\u2077",
          "1\u00D710\u00B3\u2078", "\u22121.0", "\u22120.5"}},
        {"values between 1e4 and 1e5 stay plain", {{-1, 12000, 1e5}, {0, 47000, 2e5}}, {"10000", "50000"}},
        {"voltages of 1e-37 V",
         {{-1e-37, 11.8, 7.2e21}, {0, 11.8, 7.2e21}, {1e-37, 11.8, 7.2e21}},
         {"\u22121\u00D710\u207B\u00B3\u2077", "5\u00D710\u207B\u00B3\u2078", "1\u00D710\u207B\u00B3\u2077"}},
    };
    for (const Case& c : cases) {
        PlotData data;
        data.title = "pn junction";
        data.points = c.points;
        const std::string path = tempPath("ticks.svg");
        std::string error;
        ASSERT_TRUE(writePlot(data, path, error, kModule)) << error;
        QStringList texts = svgTexts(QString::fromStdString(path));
        for (QString& t : texts)
            t = t.trimmed();
        // The points spread over the plot, however small their values.
        double left = 1e9, right = -1e9;
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("circle")) {
                left = std::min(left, xml.attributes().value("cx").toDouble());
                right = std::max(right, xml.attributes().value("cx").toDouble());
            }
        EXPECT_GT(right - left, 400) << c.name;
        std::remove(path.c_str());
        for (const char* label : c.shown)
            EXPECT_TRUE(texts.contains(QString::fromUtf8(label)))
                << c.name << ": " << label << " not in " << texts.join(" | ").toStdString();
        for (const QString& t : texts)
            EXPECT_FALSE(t.contains(QRegularExpression("[0-9][eE][-+]?[0-9]"))) << c.name << ": " << t.toStdString();

        // The labels of the 1/C² axis: evenly spaced, from 0 past the largest.
        double largest = 0;
        for (const PlotPoint& p : c.points)
            largest = std::max(largest, p.inverse);
        std::vector<double> ticks;
        for (const QString& t : texts)
            if (const std::optional<double> v = tickValue(t); v && *v >= largest / 100)
                ticks.push_back(*v);
        std::sort(ticks.begin(), ticks.end());
        ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
        if (largest < 1e10)
            continue; // the axes' labels mix there
        ASSERT_GE(ticks.size(), 3u) << c.name;
        EXPECT_GE(ticks.back(), largest) << c.name;
        const double step = ticks[1] - ticks[0];
        for (std::size_t i = 1; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i] - ticks[i - 1], step, step * 1e-9) << c.name;
    }
}

// The fitted line's legend shows a line in its colour, as the chart draws
// it, not a filled box.
TEST(calc_plot, the_fit_legend_is_a_line)
{
    const Sweep s = schottkySweep();
    const std::string path = tempPath("legend.svg");
    std::string error;
    ASSERT_TRUE(write(s, fitSweep(s, std::nullopt), path, error)) << error;
    int level = 0, sloped = 0;
    for (const Polyline& line : polylines(QString::fromStdString(path))) {
        if (line.stroke != "#ff0000")
            continue;
        (line.level ? level : sloped) += 1;
        if (line.level) {
            EXPECT_GE(line.length, 8);
        }
    }
    EXPECT_EQ(level, 1);  // the legend's
    EXPECT_EQ(sloped, 1); // the fitted line
    std::remove(path.c_str());
}

// --plot-size and --dpi: the SVG's size on paper, the PNG's pixels and the
// resolution it prints at.
TEST(calc_plot, size_and_resolution_for_print)
{
    const Sweep s = schottkySweep();
    PlotData data = plotData(s, fitSweep(s, std::nullopt));
    data.options.width = 16 / 2.54 * 96;
    data.options.height = 12 / 2.54 * 96;
    data.options.scale = 300 / 96.0;
    std::string error;
    const std::string svg = tempPath("print.svg"), png = tempPath("print.png");
    ASSERT_TRUE(writePlot(data, svg, error, kModule)) << error;
    ASSERT_TRUE(writePlot(data, png, error, kModule)) << error;

    QFile file(QString::fromStdString(svg));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("svg"))) {}
    const QString width = xml.attributes().value("width").toString(),
                  height = xml.attributes().value("height").toString();
    EXPECT_TRUE(width.endsWith("mm") && height.endsWith("mm")) << width.toStdString();
    EXPECT_NEAR(width.chopped(2).toDouble(), 160, 0.3);
    EXPECT_NEAR(height.chopped(2).toDouble(), 120, 0.3);

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    EXPECT_EQ(image.size(), QSize(1890, 1418));
    EXPECT_EQ(image.dotsPerMeterX(), 11811); // 300 per inch
    std::remove(svg.c_str());
    std::remove(png.c_str());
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
    EXPECT_EQ(circles, 3 * 9 + 3); // each point in each chart, and a legend dot in each
    for (const char* expected : {"diode.csv, abrupt junction: C\u2013V", "diode.csv, abrupt junction: 1/C\u00B2\u2013V",
                                 "diode.csv, abrupt junction: apparent doping profile", "W (nm)", "N (cm\u207B\u00B3)",
                                 "measured", "from the local slope of 1/C\u00B2"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    bool legend = false;
    for (const QString& t : texts)
        legend = legend || t.startsWith(QString::fromUtf8("fit: intercept 0.6 V, N = 3\u00D710\u00B9\u2076 cm"));
    EXPECT_TRUE(legend) << texts.join(QLatin1Char('|')).toStdString();
    std::remove(path.c_str());
}

TEST(calc_plot, a_file_that_cannot_be_written_is_an_error)
{
    const Sweep s = schottkySweep();
    std::string error;
    EXPECT_FALSE(write(s, std::nullopt, "/nonexistent-folder/cv.png", error));
    EXPECT_EQ(error, "No such file or directory");
    // On Linux /dev/full opens normally and refuses the data, so this covers an error that appears
    // only while writing, unlike the missing folder above.
    EXPECT_FALSE(write(s, std::nullopt, "/dev/full", error)); // a PNG, as the name has no .svg
    EXPECT_EQ(error, "No space left on device");
    EXPECT_FALSE(writePlot(plotData(s, std::nullopt), tempPath("x.png"), error, ""));
    EXPECT_EQ(error, "the image module kavrelon-calc-images.so is not installed (built without Qt?)");
    // Only the start is compared, as rfind with position 0 can match nowhere else; the rest of the
    // message is left open.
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
    EXPECT_FALSE(image.isNull());
    std::remove(png.c_str());

    EXPECT_EQ(
        writePicture(data, files, ""),
        std::vector<std::string>{"the image module kavrelon-calc-images.so is not installed (built without Qt?)"});
    const std::vector<std::string> failures = writePicture(data, files, "/nonexistent/module.so");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("cannot load the image module: /nonexistent/module.so: ", 0), 0u) << failures[0];
}
