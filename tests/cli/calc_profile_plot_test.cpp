// The profile panels as the image module writes them, decoded again: the
// PNG through QImage, the SVG as XML.

#include "tools/CalcBuiltIn.h"
#include "tools/CalcImages.h"
#include "tools/CalcProfile.h"

#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/RequestOf.h"

#include <QColor>
#include <QFile>
#include <QImage>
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
    // The legends carry |E|max and the charge, to four digits.
    const QString emax
        = QStringLiteral("equilibrium (|E|max %1 V/cm)").arg(QString::number(data.curves[0].emax, 'g', 4));
    EXPECT_TRUE(texts.contains(emax)) << texts.join(QLatin1Char('|')).toStdString();
    std::remove(path.c_str());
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
