// The profile panels as the image module writes them, decoded again: the
// PNG through QImage, the SVG as XML.

#include "tools/CalcBuiltIn.h"
#include "tools/CalcImages.h"
#include "tools/CalcProfile.h"

#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/PlotSvg.h"
#include "tests/cli/RequestOf.h"
#include "tests/gui/SavedPicture.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using namespace kav;
using namespace kav::calc;

namespace {

const std::string kModule = KAVRELON_IMAGE_MODULE;

std::string tempPath(const std::string& name)
{
    return ::testing::TempDir() + "kavrelon_profile_" + name;
}

ProfilePlotData plotOf(const Request& request)
{
    const Result result = run(request, false);
    return profilePlotData(profileTable(request, result, builtInConditions({}), {}));
}

} // namespace

// Four panels of 300 px; the equilibrium curves black and the reverse ones
// blue in every panel.
TEST(calc_profile_plot, png_has_four_panels_with_both_layers)
{
    const std::string path = tempPath("pn.png");
    std::string error;
    ASSERT_TRUE(writeProfilePlot(plotOf(requestOf(pnKind(), nullptr, {{"va", "-2"}})), path, error, kModule)) << error;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
    EXPECT_EQ(image.size(), QSize(800, 1200));
    int blue[4] = {}, red[4] = {};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue[y / 300] += c.blue() > 200 && c.red() < 60 && c.green() < 60;
            red[y / 300] += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    for (int panel = 0; panel < 4; ++panel) {
        EXPECT_GT(blue[panel], 300) << panel;
        EXPECT_EQ(red[panel], 0) << panel;
    }
    std::remove(path.c_str());
}

TEST(calc_profile_plot, svg_names_its_axes_units_and_values)
{
    const std::string path = tempPath("schottky.svg");
    std::string error;
    const ProfilePlotData data = plotOf(requestOf(schottkyKind(), "n", {{"va", "0.3"}}));
    ASSERT_TRUE(writeProfilePlot(data, path, error, kModule)) << error;
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // A label with a Greek letter comes in runs of one font each: look for
    // it in the texts joined.
    const QString all = texts.join(QString());
    for (const char* expected :
         {"Schottky junction, n-type: charge density", "Schottky junction, n-type: electric field",
          "Schottky junction, n-type: potential, relative to the semiconductor's bulk",
          "Schottky junction, n-type: band edges, relative to the semiconductor's bulk", "x (nm)",
          "\u03C1 (C/cm\u00B3)", "E (V/cm)", "\u03C6 (V)", "energy (eV)", "Ec, equilibrium", "Ev, Va = 0.3 V"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    // The legends carry |E|max and the charge, to four digits, written as
    // the axes write numbers.
    EXPECT_NEAR(data.curves[0].emax, 42895.4, 0.1);
    EXPECT_TRUE(texts.contains(QString::fromUtf8("equilibrium (|E|max 4.29\u00D710\u2074 V/cm)")))
        << texts.join(QLatin1Char('|')).toStdString();
    std::remove(path.c_str());
}

// The panels' axes and legends follow the rules of the sweep's plots: tick
// labels at even steps, m×10ⁿ for large and small values, a true minus
// sign, never e-notation; each curve's legend a line in its colour, not a
// box.
TEST(calc_profile_plot, axes_and_legends_are_written_as_the_plots_are)
{
    struct Case {
        Request request;
        const char* biasStroke;         // the applied voltage's colour in the SVG
        std::vector<const char*> shown; // among the tick labels and legends
    };
    const Case cases[] = {
        {requestOf(pnKind(), nullptr, {{"va", "-2"}}),
         "#0000ff",
         {"\u221240000", "\u22120.15", "2500", "Va = -2 V (|E|max 2.822\u00D710\u2074 V/cm)",
          "Va = -2 V (Q/A 2.949\u00D710\u207B\u2078 C/cm\u00B2)"}},
        {requestOf(schottkyKind(), "n", {{"va", "0"}}),
         "#0000ff",
         {"1.5\u00D710\u207B\u00B3", "\u22125\u00D710\u207B\u2074", "\u221260000", "\u22120.6"}},
        {requestOf(pnKind(), nullptr, {{"va", "0"}}), "#ff0000", {"\u221215000"}},
    };
    for (const Case& c : cases) {
        const std::string path = tempPath("rules.svg");
        std::string error;
        ASSERT_TRUE(writeProfilePlot(plotOf(c.request), path, error, kModule)) << error;
        const QString file = QString::fromStdString(path);
        QStringList texts = svgTexts(file);
        for (QString& t : texts)
            t = t.trimmed();
        const QString all = texts.join(QLatin1Char('|'));
        for (const char* expected : c.shown)
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " not in " << all.toStdString();
        int ticks = 0;
        for (const QString& t : texts) {
            EXPECT_FALSE(t.contains(QRegularExpression("[0-9][eE][-+]?[0-9]"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QRegularExpression("^-[0-9]"))) << "a hyphen for a minus: " << t.toStdString();
            ticks += tickValue(t).has_value();
        }
        EXPECT_GE(ticks, 4 * 2 * 4) << all.toStdString(); // four panels, two axes, a few ticks each
        // One level line in the applied voltage's colour in each panel's
        // legend (the band edges' two); the curves are polylines of many
        // points.
        int legendLines = 0;
        for (const Polyline& line : polylines(file))
            legendLines
                += line.stroke == QLatin1String(c.biasStroke) && line.level && line.length >= 8 && line.length <= 60;
        EXPECT_GE(legendLines, 5) << c.biasStroke;
        std::remove(path.c_str());
    }
}

TEST(calc_profile_plot, a_file_that_cannot_be_written_is_an_error)
{
    std::string error;
    const ProfilePlotData data = plotOf(requestOf(pnKind()));
    EXPECT_FALSE(writeProfilePlot(data, "/nonexistent-folder/p.png", error, kModule));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(writeProfilePlot(data, tempPath("x.png"), error, ""));
    EXPECT_EQ(error, "the image module kavrelon-calc-images.so is not installed (built without Qt?)");
}
