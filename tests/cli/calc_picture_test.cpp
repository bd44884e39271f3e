// kavrelon-calc --png / --svg, run as a program. By default the picture is
// the whole drawing of the Run, trimmed to it with a margin: every stroke
// lies inside it, none cut off by the window's size or controls, at any
// scale, with the caption when asked for. With --as-window the PNG is the
// image the window keeps after the same Run, pixel for pixel. Either way the
// SVG has one path per line of the Run in the line's colour and dash
// pattern, and rendered again it has the PNG's pixels wherever a line runs
// along a row or a column.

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
#include "tests/gui/SavedPicture.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtMath>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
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

// A line of the Run as the tool's JSON drawing gives it.
struct DrawnLine {
    QPoint from, to;
    QColor color;
};

struct Drawing {
    std::vector<DrawnLine> lines;
    std::vector<QPoint> texts; // top-left corners
};

Drawing drawingOf(const QByteArray& json)
{
    Drawing d;
    QColor color = Qt::black;
    for (const QJsonValue& v : QJsonDocument::fromJson(json).object().value("drawing").toArray()) {
        const QJsonArray op = v.toArray();
        const QString what = op[0].toString();
        if (what == "color") {
            const QJsonArray rgb = op[1].toArray();
            color = QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
        } else if (what == "line") {
            d.lines.push_back({QPoint(op[1].toInt(), op[2].toInt()), QPoint(op[3].toInt(), op[4].toInt()), color});
        } else if (what == "text") {
            d.texts.emplace_back(op[1].toInt(), op[2].toInt());
        }
    }
    return d;
}

// The box of the pixels of `image` that are not white; null if none are.
QRect paintedBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// The colour type in a PNG file's header: 2 true colour, 3 palette, 6 with
// alpha; -1 if it is no PNG.
int pngColourType(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(26);
    return head.size() == 26 && head.startsWith("\x89PNG") ? int(static_cast<unsigned char>(head[25])) : -1;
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
    void whole_drawing_holds_every_stroke_data();
    void whole_drawing_holds_every_stroke();
    void a_drawing_far_off_the_window_is_cut();
    void caption_names_the_inputs_and_the_colours_data();
    void caption_names_the_inputs_and_the_colours();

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
    const ToolRun run = runTool(toolArguments(inputs) << "--png" << png << "--as-window");
    QCOMPARE(run.exitCode, exitCode);

    // A band diagram has at most 256 colours: written with a palette.
    QCOMPARE(pngColourType(png), 3);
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
    QTest::addColumn<bool>("asWindow");
    // Rows and columns where only lines along them lie (away from texts and
    // from the ends of sloped lines): there the rendered SVG has the
    // window's pixels, gaps, end points and clipping included.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("rowsFrom"); // 0: right of the sloped lines' ends of the usual pictures
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<int>("columnsTo"); // last row; 0: the picture's last
    for (const bool asWindow : {true, false}) {
        const char* as = asWindow ? ", as the window" : ", whole";
        QTest::addRow("pn defaults%s", as)
            << Inputs{"pn", "", {}} << asWindow << QList<int>{109, 129, 159, 179, 209, 259} << 0
            << QList<int>{300, 336, 388} << 0;
        // Above the end of the lower sloped line, which the window hides.
        QTest::addRow("pn reverse, two-sided%s", as) << Inputs{"pn", "", {"--va", "-2", "--na", "1e16"}} << asWindow
                                                     << QList<int>{159, 179} << 0 << QList<int>{317, 493} << 355;
        QTest::addRow("schottky n defaults%s", as)
            << Inputs{"schottky", "n", {}} << asWindow << QList<int>{104, 124, 129, 149, 254, 279} << 0
            << QList<int>{322, 355} << 0;
        QTest::addRow("schottky p defaults%s", as)
            << Inputs{"schottky", "p", {}} << asWindow << QList<int>{171, 196, 301, 321, 326, 346} << 0
            << QList<int>{322, 355} << 0;
    }
    // Below the controls' edge, where only the whole drawing has lines.
    QTest::newRow("pn reverse, whole") << Inputs{"pn", "", {"--va", "-2"}} << false << QList<int>{379, 459} << 490
                                       << QList<int>{300} << 0;
}

void CalcPictureTest::svg_has_one_path_per_line()
{
    QFETCH(Inputs, inputs);
    QFETCH(bool, asWindow);
    QFETCH(QList<int>, rows);
    QFETCH(int, rowsFrom);
    QFETCH(QList<int>, columns);
    QFETCH(int, columnsTo);
    const QString svg = folder.filePath(QTest::currentDataTag() + QStringLiteral(".svg"));
    const QString png = folder.filePath(QTest::currentDataTag() + QStringLiteral("-svg.png"));
    QStringList args = toolArguments(inputs) << "--json"
                                             << "--svg" << svg << "--png" << png;
    if (asWindow)
        args << "--as-window";
    const ToolRun run = runTool(args);
    QCOMPARE(run.exitCode, 0);

    QString texts, textRuns;
    const QStringList lines = linePens(run.out, texts);
    QVERIFY(lines.size() >= 10);
    QCOMPARE(svgPens(svg, textRuns), lines);
    QCOMPARE(textRuns, texts);

    QImage picture;
    QVERIFY(picture.load(png, "PNG"));
    const QImage vector = renderedSvg(svg, picture.size());
    // The two cover the same area of the drawing: the window's client area,
    // or the whole drawing's box, which the view box gives.
    const QRect area = svgViewBox(svg);
    QCOMPARE(area.size(), picture.size());
    QVERIFY(asWindow ? area.topLeft() == QPoint(0, 0) : area.topLeft() != QPoint(0, 0));
    const auto same = [&](int x, int y) {
        const QPoint at = QPoint(x, y) - area.topLeft();
        if (!picture.rect().contains(at) || vector.pixel(at) == picture.pixel(at))
            return true;
        qWarning("pixel (%d, %d): SVG %s, PNG %s", x, y, qPrintable(vector.pixelColor(at).name()),
                 qPrintable(picture.pixelColor(at).name()));
        return false;
    };
    // Right of the sloped lines' ends and the labels at x = 520 and beyond.
    const int from = rowsFrom ? rowsFrom : inputs.kind == "pn" ? 395 : 360;
    const int to = inputs.kind == "pn" ? area.right() + 1 : 510;
    for (int y : rows)
        for (int x = from; x < to; ++x)
            QVERIFY(same(x, y));
    for (int x : columns)
        for (int y = 50; y <= (columnsTo ? columnsTo : area.bottom()); ++y)
            QVERIFY(same(x, y));
}

void CalcPictureTest::whole_drawing_holds_every_stroke_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<double>("scale"); // the PNG's pixels a pixel of the drawing
    QTest::newRow("pn reverse: below the controls' edge") << Inputs{"pn", "", {"--va", "-2"}} << 1.0;
    QTest::newRow("pn reverse, scale 2") << Inputs{"pn", "", {"--va", "-2"}} << 2.0;
    QTest::newRow("pn reverse, scale 1.5") << Inputs{"pn", "", {"--va", "-2", "--na", "1e16"}} << 1.5;
    QTest::newRow("pn forward defaults") << Inputs{"pn", "", {}} << 1.0;
    QTest::newRow("pn wide layer past the window's right edge")
        << Inputs{"pn", "", {"--nd", "3e13", "--va", "-5"}} << 1.0;
    QTest::newRow("schottky n reverse") << Inputs{"schottky", "n", {"--va", "-3"}} << 1.0;
    QTest::newRow("schottky p reverse, scale 3") << Inputs{"schottky", "p", {"--va", "-3", "--na", "3e15"}} << 3.0;
}

// Every line of the Run is found in the PNG in its colour, every line and
// text lies inside the picture with the margin to spare, and the picture
// ends the margin beyond the outermost painted pixels. The SVG's paths are
// the Run's lines and lie in its view box.
void CalcPictureTest::whole_drawing_holds_every_stroke()
{
    QFETCH(Inputs, inputs);
    QFETCH(double, scale);
    const QString svg = folder.filePath(QTest::currentDataTag() + QStringLiteral(".svg"));
    const QString png = folder.filePath(QTest::currentDataTag() + QStringLiteral(".png"));
    const ToolRun run
        = runTool(toolArguments(inputs) << "--json"
                                        << "--svg" << svg << "--png" << png << "--scale" << QString::number(scale));
    QCOMPARE(run.exitCode, 0);
    const Drawing drawing = drawingOf(run.out);
    QVERIFY(drawing.lines.size() >= 10);

    const QRect area = svgViewBox(svg);
    QImage picture;
    QVERIFY(picture.load(png, "PNG"));
    QCOMPARE(picture.size(), QSize(qCeil(area.width() * scale), qCeil(area.height() * scale)));
    // Printed at the window's size: 96 dots per inch a pixel of the drawing.
    QCOMPARE(picture.dotsPerMeterX(), qRound(96 * scale / 0.0254));
    picture = picture.convertToFormat(QImage::Format_RGB32);
    // With a palette when it has at most 256 colours.
    QCOMPARE(pngColourType(png), colourCount(picture) <= 256 ? 3 : 2);

    constexpr int kMargin = 16;
    const QRect inner = area.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    for (const DrawnLine& line : drawing.lines) {
        QVERIFY2(inner.contains(line.from) && inner.contains(line.to),
                 qPrintable(QString("line (%1, %2)-(%3, %4) outside %5 %6 %7 %8")
                                .arg(line.from.x())
                                .arg(line.from.y())
                                .arg(line.to.x())
                                .arg(line.to.y())
                                .arg(inner.x())
                                .arg(inner.y())
                                .arg(inner.width())
                                .arg(inner.height())));
    }
    for (const QPoint& text : drawing.texts)
        QVERIFY(inner.contains(text));

    // The image pixel at the centre of a pixel of the drawing.
    const auto pixelAt = [&](QPoint p) {
        const QPointF centre = (QPointF(p - area.topLeft()) + QPointF(0.5, 0.5)) * scale;
        return QPoint(qFloor(centre.x()), qFloor(centre.y()));
    };
    for (std::size_t i = 0; i < drawing.lines.size(); ++i) {
        const DrawnLine& line = drawing.lines[i];
        // A line drawn again later over the same pixels is not seen (the
        // green junction line under the aqua one).
        bool covered = false;
        for (std::size_t j = i + 1; j < drawing.lines.size(); ++j)
            covered = covered || (drawing.lines[j].from == line.from && drawing.lines[j].to == line.to);
        if (covered)
            continue;
        // Its pixels from the first up to the end point, which is not
        // painted; a sloped line may run a pixel beside these.
        const QPoint d = line.to - line.from;
        const int steps = std::max(std::abs(d.x()), std::abs(d.y()));
        const int beside = d.x() != 0 && d.y() != 0 ? 1 : 0;
        int found = 0;
        for (int k = 0; k < steps; ++k) {
            const QPoint p = line.from + QPoint(qRound(d.x() * double(k) / steps), qRound(d.y() * double(k) / steps));
            bool here = false;
            for (int dy = -beside; dy <= beside; ++dy)
                for (int dx = -beside; dx <= beside; ++dx) {
                    const QPoint at = pixelAt(p + QPoint(dx, dy));
                    here = here || (picture.rect().contains(at) && picture.pixelColor(at) == line.color);
                }
            found += here;
        }
        // A dotted line shows one pixel in three, at a scale below 2 not
        // always in the middle of a pixel of the image.
        QVERIFY2(found >= steps / 4, qPrintable(QString("%1 line (%2, %3)-(%4, %5): %6 of %7 pixels found")
                                                    .arg(line.color.name())
                                                    .arg(line.from.x())
                                                    .arg(line.from.y())
                                                    .arg(line.to.x())
                                                    .arg(line.to.y())
                                                    .arg(found)
                                                    .arg(steps)));
    }

    // The margin, and no more than the few pixels a text's box has around
    // its glyphs and a line's unpainted end point.
    const QRect painted = paintedBox(picture);
    QVERIFY(!painted.isNull());
    const int least = qFloor(kMargin * scale), most = qCeil((kMargin + 5) * scale);
    for (const int gap : {painted.left(), painted.top(), picture.width() - 1 - painted.right(),
                          picture.height() - 1 - painted.bottom()}) {
        QVERIFY2(gap >= least && gap <= most,
                 qPrintable(QString("margin %1, expected %2 to %3").arg(gap).arg(least).arg(most)));
    }

    // One path per line, in its colour; every point of the paths in the
    // view box.
    QString texts, textRuns;
    QCOMPARE(svgPens(svg, textRuns), linePens(run.out, texts));
    QCOMPARE(textRuns, texts);
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int paths = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("path"))
            continue;
        ++paths;
        const QStringList numbers
            = xml.attributes().value("d").toString().split(QRegularExpression("[^-0-9.]+"), Qt::SkipEmptyParts);
        QVERIFY(numbers.size() >= 4 && numbers.size() % 2 == 0);
        for (qsizetype k = 0; k + 1 < numbers.size(); k += 2)
            QVERIFY(QRectF(area).contains(QPointF(numbers[k].toDouble(), numbers[k + 1].toDouble())));
    }
    QCOMPARE(paths, int(drawing.lines.size()));
}

// A drawing that runs off to the ends of the 32-bit range (a diffusion
// potential of 1e7 V) is cut 2000 pixels beyond the window's surface.
void CalcPictureTest::a_drawing_far_off_the_window_is_cut()
{
    const QString svg = folder.filePath(QStringLiteral("far.svg"));
    const QString png = folder.filePath(QStringLiteral("far.png"));
    const ToolRun run = runTool({"pn", "--vbi", "1e7", "--va", "0", "--svg", svg, "--png", png});
    QCOMPARE(run.exitCode, 0);
    const QRect area = svgViewBox(svg);
    QCOMPARE(area.bottom(), 505 + 2000 - 1 + 16);
    QImage picture;
    QVERIFY(picture.load(png, "PNG"));
    QCOMPARE(picture.size(), area.size());
}

void CalcPictureTest::caption_names_the_inputs_and_the_colours_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QStringList>("texts");  // among the SVG's texts
    QTest::addColumn<QStringList>("absent"); // none of them
    QTest::addColumn<QList<QColor>>("keyColours");
    QTest::addColumn<QList<QColor>>("notInKey");
    QTest::newRow("pn reverse") << Inputs{"pn", "", {"--va", "-2", "--nd", "2e15"}}
                                << QStringList{"pn junction",
                                               "junction area 0.1 mm²",
                                               "donor density 2e15 cm⁻³",
                                               "applied voltage -2 V",
                                               "thermal equilibrium",
                                               "applied voltage, Va = -2 V (reverse)",
                                               "junction, applied voltage"}
                                << QStringList{"(forward)"} << QList<QColor>{Qt::black, Qt::blue, QColor(0, 255, 255)}
                                << QList<QColor>{Qt::red};
    QTest::newRow("schottky p forward") << Inputs{"schottky", "p", {"--na", "3e15", "--va", "0.2"}}
                                        << QStringList{"Schottky junction, p-type", "electrode area 0.1 mm²",
                                                       "acceptor density 3e15 cm⁻³",
                                                       "applied voltage, Va = 0.2 V (forward)"}
                                        << QStringList{"donor density", "(reverse)", "junction, thermal"}
                                        << QList<QColor>{Qt::black, Qt::red} << QList<QColor>{Qt::blue};
    QTest::newRow("schottky refused")
        << Inputs{"schottky", "n", {"--va", "0.7"}}
        << QStringList{"Schottky junction, n-type",
                       "not computed: Va ≥ Vbi: cannot compute (プログラム上計算できません)"}
        << QStringList{"thermal equilibrium"} << QList<QColor>{} << QList<QColor>{Qt::black, Qt::red, Qt::blue};
    // A typed control character by its picture, in the inputs and in the
    // error that ended the Run.
    QTest::newRow("pn typed controls")
        << Inputs{"pn", "", {"--nd", "1e15\tx\x1b"}}
        << QStringList{"donor density 1e15\u2409x\u241b cm⁻³",
                       "the Run ended: not a number ('1e15\u2409x\u241b' は浮動小数点数ではありません.)"}
        << QStringList{"\t", "\x1b", "\\x09", "\\x1B"} << QList<QColor>{} << QList<QColor>{};
}

// The caption goes under the drawing, which stays as it is: the kind, the
// inputs the Run read with their units, and a key of the colours drawn.
void CalcPictureTest::caption_names_the_inputs_and_the_colours()
{
    QFETCH(Inputs, inputs);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, absent);
    QFETCH(QList<QColor>, keyColours);
    QFETCH(QList<QColor>, notInKey);
    const QString plain = folder.filePath(QTest::currentDataTag() + QStringLiteral("-plain.png"));
    const QString png = folder.filePath(QTest::currentDataTag() + QStringLiteral("-caption.png"));
    const QString svg = folder.filePath(QTest::currentDataTag() + QStringLiteral("-caption.svg"));
    const ToolRun without = runTool(toolArguments(inputs) << "--png" << plain);
    const ToolRun with = runTool(toolArguments(inputs) << "--caption"
                                                       << "--png" << png << "--svg" << svg);
    QCOMPARE(with.exitCode, without.exitCode);

    const QString all = svgTexts(svg).join(QString());
    for (const QString& t : texts)
        QVERIFY2(all.contains(t), qPrintable(t + " not in " + all));
    for (const QString& t : absent)
        QVERIFY2(!all.contains(t), qPrintable(t + " in " + all));

    const QImage below = captionBelowDrawing(plain, png);
    QVERIFY(below.height() > 30);
    const auto has = [&](const QColor& c) {
        for (int y = 0; y < below.height(); ++y)
            for (int x = 0; x < below.width(); ++x)
                if (below.pixelColor(x, y) == c)
                    return true;
        return false;
    };
    for (const QColor& c : keyColours)
        QVERIFY2(has(c), qPrintable(c.name()));
    for (const QColor& c : notInKey)
        QVERIFY2(c == Qt::black || !has(c), qPrintable(c.name()));
}

QTEST_MAIN(CalcPictureTest)
#include "calc_picture_test.moc"
