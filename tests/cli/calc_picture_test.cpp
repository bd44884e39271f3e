// kavrelon-calc --png / --svg, run as a program: the PNG is the image the
// window keeps after the same Run, pixel for pixel; the SVG has one path per
// line of the Run in the line's colour and dash pattern, and rendered again
// it has the window's pixels wherever a line runs along a row or a column.

#include "common/DiodeKind.h"
#include "gui/Dialogs.h"
#include "gui/Fonts.h"
#include "gui/QtCanvas.h"
#include "gui/RecordingDialogs.h"
#include "pn/PnKind.h"
#include "pn/TForm1.h"
#include "schottky/SchottkyKind.h"
#include "schottky/TForm2.h"
#include "tests/gui/RenderedSvg.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const QString kCalc = QStringLiteral(KAVRELON_CALC);

// A Run as typed: the kind, its type (or none) and "--option", "text" pairs.
struct Inputs {
    QString kind;
    QString type;
    QStringList options;
};

const kav::DiodeKind& kindOf(const QString& name)
{
    return name == "pn" ? kav::pnKind() : kav::schottkyKind();
}

QStringList toolArguments(const Inputs& in)
{
    QStringList args{in.kind};
    if (!in.type.isEmpty())
        args << "--type" << in.type;
    return args + in.options;
}

struct ToolRun {
    int exitCode = -1;
    QByteArray out, err;
};

ToolRun runTool(const QStringList& args)
{
    QProcess p;
    p.start(kCalc, args);
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The kept image of a freshly opened window of the kind after one Run with
// the same texts typed in.
QImage windowImage(const Inputs& in)
{
    const kav::DiodeKind& kind = kindOf(in.kind);
    std::unique_ptr<AnalysisWindow> form;
    if (in.kind == "pn")
        form = std::make_unique<TForm1>();
    else
        form = std::make_unique<TForm2>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return QImage();
    if (!in.type.isEmpty()) {
        const QString radio = QStringLiteral("RadioButton%1").arg(kind.findType(in.type.toStdString())->radio);
        form->findChild<QRadioButton*>(radio)->setChecked(true);
    }
    for (qsizetype i = 0; i + 1 < in.options.size(); i += 2) {
        const kav::KindInput* input = kind.findInput(in.options[i].mid(2).toStdString());
        form->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(input->edit))->setText(in.options[i + 1]);
    }
    QTest::mouseClick(form->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    return form->canvas().image();
}

// The colour and dash pattern of every line of the Run, in order, and all
// its texts run together, from the tool's JSON drawing.
QStringList linePens(const QByteArray& json, QString& texts)
{
    const QJsonArray drawing = QJsonDocument::fromJson(json).object().value("drawing").toArray();
    QString color = "#000000", dashes = "none";
    QStringList pens;
    texts.clear();
    for (const QJsonValue& v : drawing) {
        const QJsonArray op = v.toArray();
        const QString what = op[0].toString();
        if (what == "color") {
            const QJsonArray rgb = op[1].toArray();
            color = QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()).name();
        } else if (what == "style") {
            const QString style = op[1].toString();
            dashes = style == "dot" ? "1,2" : style == "dashdot" ? "4,2,1,2" : "none";
        } else if (what == "line") {
            pens << color + " " + dashes;
        }
        if (what == "text")
            texts += op[3].toString();
    }
    return pens;
}

// The stroke colour and dash pattern of every path or line element of an
// SVG document, in order (inherited from the enclosing groups), and its
// text elements run together (Qt writes a text in runs of one script).
QStringList svgPens(const QString& path, QString& texts)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {"unreadable"};
    QXmlStreamReader xml(&file);
    std::vector<std::pair<QString, QString>> inherited{{"none", "none"}};
    QStringList pens;
    texts.clear();
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            inherited.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        auto pen = inherited.back();
        const QXmlStreamAttributes a = xml.attributes();
        if (a.hasAttribute("stroke"))
            pen = {a.value("stroke").toString(), "none"};
        if (a.hasAttribute("stroke-dasharray"))
            pen.second = a.value("stroke-dasharray").toString();
        inherited.push_back(pen);
        if (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("line"))
            pens << pen.first + " " + pen.second;
        if (xml.name() == QLatin1String("text")) {
            texts += xml.readElementText();
            inherited.pop_back(); // its end was read with it
        }
    }
    if (xml.hasError())
        return {"not XML: " + xml.errorString()};
    return pens;
}

} // namespace

Q_DECLARE_METATYPE(Inputs)

class CalcPictureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void png_is_the_window_image_data();
    void png_is_the_window_image();
    void svg_has_one_path_per_line_data();
    void svg_has_one_path_per_line();

private:
    RecordingDialogs dialogs;
    QTemporaryDir folder;
};

void CalcPictureTest::initTestCase()
{
    installFontSubstitution();
    Dialogs::setInstance(&dialogs);
    QVERIFY(folder.isValid());
}

void CalcPictureTest::cleanupTestCase()
{
    Dialogs::setInstance(nullptr);
}

void CalcPictureTest::png_is_the_window_image_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("pn defaults") << Inputs{"pn", "", {}} << 0;
    QTest::newRow("pn reverse, two-sided") << Inputs{"pn", "", {"--va", "-2", "--na", "1e16"}} << 0;
    QTest::newRow("pn wide layer runs off the surface") << Inputs{"pn", "", {"--nd", "1e13", "--va", "-5"}} << 0;
    QTest::newRow("pn refused: blank") << Inputs{"pn", "", {"--va", "0.7"}} << 3;
    QTest::newRow("schottky n defaults") << Inputs{"schottky", "n", {}} << 0;
    QTest::newRow("schottky p, zero voltage") << Inputs{"schottky", "p", {"--na", "3e15", "--va", "0"}} << 0;
}

void CalcPictureTest::png_is_the_window_image()
{
    QFETCH(Inputs, inputs);
    QFETCH(int, exitCode);
    const QString png = folder.filePath(QTest::currentDataTag() + QStringLiteral(".png"));
    const ToolRun run = runTool(toolArguments(inputs) << "--png" << png);
    QCOMPARE(run.exitCode, exitCode);

    QImage picture;
    QVERIFY(picture.load(png, "PNG"));
    const QImage window = windowImage(inputs);
    QCOMPARE(picture.size(), window.size());
    QVERIFY(picture.convertToFormat(QImage::Format_RGB32) == window);

    if (QTest::currentDataTag() == QLatin1String("pn defaults")) {
        // The worked example's band edges, the end point left out, the
        // dotted edge line's first dots and its end under the legend.
        const std::vector<std::pair<QPoint, QColor>> pixels{
            {{450, 159}, Qt::black}, {{450, 259}, Qt::black}, {{450, 109}, Qt::red},  {{450, 209}, Qt::red},
            {{599, 159}, Qt::black}, {{600, 159}, Qt::white}, {{388, 50}, Qt::black}, {{388, 51}, Qt::white},
            {{388, 53}, Qt::black},  {{388, 359}, Qt::black}, {{388, 362}, Qt::white}};
        for (const auto& [at, color] : pixels)
            QCOMPARE(picture.pixelColor(at), color);
    }
}

void CalcPictureTest::svg_has_one_path_per_line_data()
{
    QTest::addColumn<Inputs>("inputs");
    // Rows and columns where only lines along them lie (away from texts and
    // from the ends of sloped lines): there the rendered SVG has the
    // window's pixels, gaps, end points and clipping included.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("pn defaults") << Inputs{"pn", "", {}} << QList<int>{109, 129, 159, 179, 209, 259}
                                 << QList<int>{300, 336, 388};
    QTest::newRow("pn reverse, two-sided")
        << Inputs{"pn", "", {"--va", "-2", "--na", "1e16"}} << QList<int>{159, 179} << QList<int>{317, 493};
    QTest::newRow("schottky n defaults") << Inputs{"schottky", "n", {}} << QList<int>{104, 124, 129, 149, 254, 279}
                                         << QList<int>{322, 355};
    QTest::newRow("schottky p defaults") << Inputs{"schottky", "p", {}} << QList<int>{171, 196, 301, 321, 326, 346}
                                         << QList<int>{322, 355};
}

void CalcPictureTest::svg_has_one_path_per_line()
{
    QFETCH(Inputs, inputs);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, columns);
    const QString svg = folder.filePath(QTest::currentDataTag() + QStringLiteral(".svg"));
    const QString png = folder.filePath(QTest::currentDataTag() + QStringLiteral("-svg.png"));
    const ToolRun run = runTool(toolArguments(inputs) << "--json"
                                                      << "--svg" << svg << "--png" << png);
    QCOMPARE(run.exitCode, 0);

    QString texts, svgTexts;
    const QStringList lines = linePens(run.out, texts);
    QVERIFY(lines.size() >= 10);
    QCOMPARE(svgPens(svg, svgTexts), lines);
    QCOMPARE(svgTexts, texts);

    QImage picture;
    QVERIFY(picture.load(png, "PNG"));
    const QImage vector = renderedSvg(svg, picture.size());
    const int width = picture.width(), height = picture.height();
    // Right of the sloped lines' ends and the labels at x = 520 and beyond.
    const int from = inputs.kind == "pn" ? 395 : 360, to = inputs.kind == "pn" ? width : 510;
    for (int y : rows)
        for (int x = from; x < to; ++x)
            if (vector.pixel(x, y) != picture.pixel(x, y))
                QFAIL(qPrintable(QString("pixel (%1, %2): SVG %3, PNG %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(vector.pixelColor(x, y).name(), picture.pixelColor(x, y).name())));
    for (int x : columns)
        for (int y = 50; y < height; ++y)
            if (vector.pixel(x, y) != picture.pixel(x, y))
                QFAIL(qPrintable(QString("pixel (%1, %2): SVG %3, PNG %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(vector.pixelColor(x, y).name(), picture.pixelColor(x, y).name())));
}

QTEST_MAIN(CalcPictureTest)
#include "calc_picture_test.moc"
