// "電界・電位分布..." in both analysis windows, offscreen: the profile window
// of the last computed Run, what it says without one, its numbers against
// the window's own results, its panels as pixels (the field's extreme and
// extent where the results put them), its save and copy, kept up to date
// by every Run while open.

#include "common/NumberText.h"
#include "gui/ProfilePanelsLoader.h"
#include "gui/ProfileWindow.h"
#include "tests/gui/AnalysisWindowFixture.h"
#include "tests/gui/RenderedSvg.h"
#include "tests/gui/WindowMenus.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace {

constexpr double kTolerance = 1e-12;
constexpr double kEps0 = 8.854e-12; // F/m, the Runs' own

double valueOf(const QString& text)
{
    return kav::toDouble(kav::numberFromText(text.toStdString()));
}

double relative(double got, double want)
{
    return std::abs(got / want - 1);
}

// The window's inputs and results that a layer's quantities follow from.
struct WindowLayers {
    double v0, vBias;   // V across each layer
    double w0, wBias;   // m
    double xn0, xnBias; // m: where the field returns to zero, from the junction
    double eps;         // F/m
    double na, nd;      // cm⁻³ (pn: both; Schottky: the chosen type's in nd)
};

WindowLayers layersOf(AnalysisWindow& form, const QString& which)
{
    const auto edit = [&](const char* name) { return valueOf(form.findChild<QLineEdit*>(name)->text()); };
    const bool pn = which == "pn";
    WindowLayers l{};
    const double vbi = edit(pn ? "Edit3" : "Edit2"), va = edit(pn ? "Edit6" : "Edit5");
    l.v0 = vbi;
    l.vBias = vbi - va;
    l.w0 = edit("Edit7") / 1e9;
    l.wBias = edit("Edit8") / 1e9;
    l.xn0 = pn ? edit("Edit11") / 1e9 : l.w0;
    l.xnBias = pn ? edit("Edit13") / 1e9 : l.wBias;
    l.eps = edit(pn ? "Edit2" : "Edit3") * kEps0;
    if (pn) {
        l.nd = edit("Edit4");
        l.na = edit("Edit5");
    }
    return l;
}

// The numbers of the summary's line for a layer: |E|max and Q/A.
std::optional<std::pair<double, double>> summaryNumbers(const QString& summary, int line)
{
    const QString text = summary.split('\n').value(line);
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("\\|E\\|max = (\\S+) V/cm、Q/A = (\\S+) C/cm\u00B2")).match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{valueOf(m.captured(1)), valueOf(m.captured(2))};
}

// What a panel of the image shows of its curves.
struct Curve {
    int extremeX = -1, extremeY = -1; // the point farthest from the zero line
    int returnX = -1;                 // the last column off the zero line
};

bool isBlack(QColor c)
{
    return c.red() < 90 && c.green() < 90 && c.blue() < 90;
}
bool isBlue(QColor c)
{
    return c.blue() > 180 && c.red() < 90 && c.green() < 90;
}
bool isRed(QColor c)
{
    return c.red() > 180 && c.green() < 90 && c.blue() < 90;
}

// The panel `index` of four stacked in `image`: the plot area is what its
// grid lines span (rows mostly drawn over), and inside it the curve of
// `colour`; its zero line is where it ends on the right, flat.
struct Panel {
    QImage image;
    QRect plot;

    Panel(const QImage& all, int index)
    {
        const int h = all.height() / 4;
        image = all.copy(0, index * h, all.width(), h).convertToFormat(QImage::Format_RGB32);
        int top = -1, bottom = -1, left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y) {
            // The longest unbroken run of drawn pixels: a grid line, not the
            // tick label beside it.
            int runStart = 0, bestStart = 0, best = 0;
            for (int x = 0; x <= image.width(); ++x) {
                if (x < image.width() && QColor(image.pixel(x, y)) != Qt::white)
                    continue;
                if (x - runStart > best) {
                    best = x - runStart;
                    bestStart = runStart;
                }
                runStart = x + 1;
            }
            if (best > image.width() * 6 / 10) {
                top = top < 0 ? y : top;
                bottom = y;
                left = std::min(left, bestStart);
                right = std::max(right, bestStart + best - 1);
            }
        }
        plot = QRect(QPoint(left, top), QPoint(right, bottom));
    }

    int count(bool (*colour)(QColor)) const
    {
        int n = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x)
                n += colour(QColor(image.pixel(x, y)));
        return n;
    }

    std::optional<Curve> curve(bool (*colour)(QColor)) const
    {
        // The rows of the curve's pixels in each column, inside the frame.
        std::vector<std::vector<int>> rows(static_cast<std::size_t>(image.width()));
        int lastColumn = -1;
        for (int x = plot.left() + 1; x < plot.right(); ++x)
            for (int y = plot.top() + 1; y < plot.bottom(); ++y)
                if (colour(QColor(image.pixel(x, y)))) {
                    rows[static_cast<std::size_t>(x)].push_back(y);
                    lastColumn = x;
                }
        if (lastColumn < 0)
            return std::nullopt;
        const std::vector<int>& end = rows[static_cast<std::size_t>(lastColumn)];
        double zero = 0;
        for (int y : end)
            zero += y;
        zero /= static_cast<double>(end.size());
        Curve c;
        double farthest = -1;
        for (int x = plot.left(); x <= plot.right(); ++x)
            for (int y : rows[static_cast<std::size_t>(x)]) {
                const double off = std::abs(y - zero);
                if (off > farthest) {
                    farthest = off;
                    c.extremeX = x;
                    c.extremeY = y;
                }
                if (off > 3)
                    c.returnX = x;
            }
        zeroRow = zero;
        return c;
    }

    mutable double zeroRow = 0;
};

} // namespace

class ProfileWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void opened_from_the_diagram_menu_without_a_run_data();
    void opened_from_the_diagram_menu_without_a_run();
    void follows_every_run_while_open_data();
    void follows_every_run_while_open();
    void a_run_that_fails_after_its_first_results_leaves_none();
    void panels_show_the_field_where_the_results_put_it_data();
    void panels_show_the_field_where_the_results_put_it();
    void zero_volts_take_the_diagrams_colour_data();
    void zero_volts_take_the_diagrams_colour();
    void save_writes_the_panels_data();
    void save_writes_the_panels();
    void copy_lists_each_layers_quantities_data();
    void copy_lists_each_layers_quantities();
    void band_edges_take_the_material_last_set_from_the_doping();
    void extreme_runs_data();
    void extreme_runs();
    void a_missing_panels_module_is_said();

private:
    ProfileWindow* openProfile(AnalysisWindow& form);
    ProfileWindow* profileOfRun(AnalysisWindow& form, const QString& window, const QString& type, const QString& va);
    QString summary(ProfileWindow* window) { return window->findChild<QLabel*>("ProfileSummary")->text(); }
    void setInput(AnalysisWindow& form, const char* edit, const QString& text)
    {
        form.findChild<QLineEdit*>(edit)->setText(text);
    }

    RecordingDialogs dialogs;
    QTemporaryDir folder;
};

void ProfileWindowTest::initTestCase()
{
    installFontSubstitution();
    setProfilePanelsModule(QStringLiteral(KAVRELON_PANELS_MODULE));
    Dialogs::setInstance(&dialogs);
}

void ProfileWindowTest::cleanupTestCase()
{
    Dialogs::setInstance(nullptr);
}

void ProfileWindowTest::init()
{
    kav::setDecimalSeparator('.');
    dialogs.boxes.clear();
}

void ProfileWindowTest::cleanup()
{
    menus::closeMenus();
}

// The semiconductor type `type` chosen (none: as the window opens), the
// profile window opened, and a Run of `form` at the applied voltage `va`
// that showed no box: the profile window, or nullptr.
ProfileWindow* ProfileWindowTest::profileOfRun(AnalysisWindow& form, const QString& window, const QString& type,
                                               const QString& va)
{
    if (!type.isEmpty())
        QTest::mouseClick(form.findChild<QRadioButton*>(type), Qt::LeftButton, {}, QPoint(6, 8));
    ProfileWindow* profile = openProfile(form);
    if (!profile)
        return nullptr;
    setInput(form, window == "pn" ? "Edit6" : "Edit5", va);
    menus::run(form);
    return dialogs.boxes.empty() ? profile : nullptr;
}

// The profile window through the diagram area's context menu, as the user
// opens it.
ProfileWindow* ProfileWindowTest::openProfile(AnalysisWindow& form)
{
    QWidget* client = form.centralWidget();
    const QPoint at(400, 100); // right of the inputs, above the legend: the diagram area
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, client->mapToGlobal(at));
    QApplication::sendEvent(client, &event);
    auto* menu = form.findChild<QMenu*>("DiagramMenu");
    if (!menu || !menu->isVisible())
        return nullptr;
    QAction* item = menu->findChild<QAction*>("FieldProfile1");
    if (!item || item->text() != QStringLiteral("電界・電位分布..."))
        return nullptr;
    item->trigger();
    menu->hide();
    auto* window = form.findChild<ProfileWindow*>("ProfileWindow");
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

void ProfileWindowTest::opened_from_the_diagram_menu_without_a_run_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("cleared"); // a Run, then Clear, before opening
    QTest::newRow("pn, no Run yet") << "pn" << false;
    QTest::newRow("Schottky, no Run yet") << "schottky" << false;
    QTest::newRow("pn, Clear after a Run") << "pn" << true;
    QTest::newRow("Schottky, Clear after a Run") << "schottky" << true;
}

void ProfileWindowTest::opened_from_the_diagram_menu_without_a_run()
{
    QFETCH(QString, window);
    QFETCH(bool, cleared);
    auto form = menus::openWindow(window);
    QVERIFY(form);
    if (cleared) {
        menus::run(*form);
        QTest::mouseClick(form->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    }
    ProfileWindow* profile = openProfile(*form);
    QVERIFY(profile);
    QVERIFY(profile->isWindow());
    QVERIFY(summary(profile).startsWith("計算された実行がありません。"));
    QVERIFY(profile->windowTitle().contains(form->windowTitle()));
    const QImage panels = profile->panelsImage();
    QVERIFY(!panels.isNull());
    QVERIFY(fixture::allBackground(panels.convertToFormat(QImage::Format_RGB32)));
    // The same command again shows the same window.
    QCOMPARE(openProfile(*form), profile);
    QVERIFY(dialogs.boxes.empty());
}

void ProfileWindowTest::follows_every_run_while_open_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("type"); // Schottky: the radio button of the type
    QTest::newRow("pn") << "pn"
                        << "";
    QTest::newRow("Schottky, n-type") << "schottky"
                                      << "RadioButton3";
    QTest::newRow("Schottky, p-type") << "schottky"
                                      << "RadioButton4";
}

// Each Run's |E|max and Q/A (2V/W and ε·2V/W from the window's own
// results); a refused or unreadable Run leaves the last; Clear says there
// is none, the next Run shows it again.
void ProfileWindowTest::follows_every_run_while_open()
{
    QFETCH(QString, window);
    QFETCH(QString, type);
    auto form = menus::openWindow(window);
    QVERIFY(form);
    const bool pn = window == "pn";
    const char* vaEdit = pn ? "Edit6" : "Edit5";
    if (!type.isEmpty())
        QTest::mouseClick(form->findChild<QRadioButton*>(type), Qt::LeftButton, {}, QPoint(6, 8));
    ProfileWindow* profile = openProfile(*form);
    QVERIFY(profile);

    const auto check = [&](const char* va) {
        setInput(*form, vaEdit, va);
        menus::run(*form);
        const WindowLayers l = layersOf(*form, window);
        const QString text = summary(profile);
        const auto eq = summaryNumbers(text, 0), bias = summaryNumbers(text, 1);
        QVERIFY2(eq && bias, qPrintable(text));
        QVERIFY(text.split('\n').value(0).startsWith("熱平衡状態："));
        QVERIFY2(text.split('\n').value(1).startsWith(QStringLiteral("電圧印加時 Va = %1 V：").arg(va)),
                 qPrintable(text));
        const double e0 = 2 * l.v0 / l.w0, eb = 2 * l.vBias / l.wBias; // V/m
        QVERIFY2(relative(eq->first, e0 / 100) <= kTolerance, qPrintable(text));
        QVERIFY2(relative(bias->first, eb / 100) <= kTolerance, qPrintable(text));
        QVERIFY(relative(eq->second, l.eps * e0 / 1e4) <= kTolerance);
        QVERIFY(relative(bias->second, l.eps * eb / 1e4) <= kTolerance);
    };
    check("0.5");
    const QString afterForward = summary(profile);
    check("-2");
    QVERIFY(summary(profile) != afterForward);
    const QString last = summary(profile);
    const QImage lastPanels = profile->panelsImage();

    // Refused: the cannot-compute box, the profile as it was.
    setInput(*form, vaEdit, "1");
    menus::run(*form);
    QCOMPARE(dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(dialogs.boxes[0].kind, QString("cannot_compute"));
    QCOMPARE(summary(profile), last);
    // A text that is not a number: the Run ends before any result.
    setInput(*form, vaEdit, "-2");
    setInput(*form, "Edit1", "abc");
    menus::run(*form);
    QCOMPARE(dialogs.boxes.size(), std::size_t(2));
    QCOMPARE(dialogs.boxes[1].kind, QString("error"));
    QCOMPARE(summary(profile), last);
    QCOMPARE(profile->panelsImage(), lastPanels);
    dialogs.boxes.clear();

    QTest::mouseClick(form->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    QVERIFY(summary(profile).startsWith("計算された実行がありません。"));
    QVERIFY(fixture::allBackground(profile->panelsImage().convertToFormat(QImage::Format_RGB32)));
    setInput(*form, "Edit1", "0.1");
    check("-2");
    QCOMPARE(profile->panelsImage(), lastPanels);
    QVERIFY(dialogs.boxes.empty());
}

// The pn Run that writes its equilibrium results (NAN) and then fails: the
// window shows no computed Run's results, and the profile window says so.
void ProfileWindowTest::a_run_that_fails_after_its_first_results_leaves_none()
{
    auto form = menus::openWindow("pn");
    QVERIFY(form);
    menus::run(*form);
    ProfileWindow* profile = openProfile(*form);
    QVERIFY(profile);
    QVERIFY(summaryNumbers(summary(profile), 0));
    setInput(*form, "Edit4", "-1e15");
    menus::run(*form);
    QCOMPARE(dialogs.boxes.size(), std::size_t(3)); // two square roots, then the invalid operation
    QCOMPARE(form->findChild<QLineEdit*>("Edit7")->text(), QString("NAN"));
    QVERIFY(summary(profile).startsWith("計算された実行がありません。"));
    dialogs.boxes.clear();
}

void ProfileWindowTest::panels_show_the_field_where_the_results_put_it_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("va");
    QTest::newRow("pn, reverse") << "pn"
                                 << ""
                                 << "-2";
    QTest::newRow("pn, forward") << "pn"
                                 << ""
                                 << "0.3";
    QTest::newRow("Schottky n, reverse") << "schottky"
                                         << "RadioButton3"
                                         << "-2";
    QTest::newRow("Schottky p, forward") << "schottky"
                                         << "RadioButton4"
                                         << "0.3";
}

// Every panel holds the equilibrium curve in black and the other in the
// diagram's colour of its voltage (red forward, blue reverse), and no
// curve of the other colour. In the field panel the two layers' extremes
// stand at the junction, one column, their depths below the zero line in
// the ratio of the two |E|max, and each returns to zero at its layer's
// edge, in the ratio of the two widths.
void ProfileWindowTest::panels_show_the_field_where_the_results_put_it()
{
    QFETCH(QString, window);
    QFETCH(QString, type);
    QFETCH(QString, va);
    auto form = menus::openWindow(window);
    QVERIFY(form);
    ProfileWindow* profile = profileOfRun(*form, window, type, va);
    QVERIFY(profile);
    const bool forward = valueOf(va) > 0;
    bool (*bias)(QColor) = forward ? isRed : isBlue;
    bool (*other)(QColor) = forward ? isBlue : isRed;

    const QImage image = profile->panelsImage();
    QCOMPARE(image.deviceIndependentSize().toSize(), QSize(800, 1200));
    for (int i = 0; i < 4; ++i) {
        const Panel panel(image, i);
        QVERIFY2(panel.plot.width() > 400 && panel.plot.height() > 100, qPrintable(QString::number(i)));
        QVERIFY2(panel.count(bias) > 100, qPrintable(QString::number(i)));
        QCOMPARE(panel.count(other), 0);
    }

    const Panel field(image, 1);
    const std::optional<Curve> eq = field.curve(isBlack);
    const double zeroEq = field.zeroRow;
    const std::optional<Curve> biased = field.curve(bias);
    const double zeroBias = field.zeroRow;
    QVERIFY(eq && biased);
    QVERIFY(std::abs(zeroEq - zeroBias) <= 1.5);
    QVERIFY(std::abs(eq->extremeX - biased->extremeX) <= 2);

    const WindowLayers l = layersOf(*form, window);
    const double emaxRatio = (l.v0 / l.w0) / (l.vBias / l.wBias);
    const double depthRatio = std::abs(eq->extremeY - zeroEq) / std::abs(biased->extremeY - zeroBias);
    QVERIFY2(std::abs(depthRatio - emaxRatio) <= 0.04,
             qPrintable(QString("depths %1, |E|max %2").arg(depthRatio).arg(emaxRatio)));
    const double reachRatio = double(eq->returnX - eq->extremeX) / double(biased->returnX - biased->extremeX);
    QVERIFY2(std::abs(reachRatio - l.xn0 / l.xnBias) <= 0.04,
             qPrintable(QString("reach %1, widths %2").arg(reachRatio).arg(l.xn0 / l.xnBias)));
    // The field points from n to p: below the zero line for a pn junction
    // and on n-type, above it on p-type.
    const bool below = type != "RadioButton4";
    QCOMPARE(eq->extremeY > zeroEq, below);
}

void ProfileWindowTest::zero_volts_take_the_diagrams_colour_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("red");
    QTest::newRow("pn: red") << "pn"
                             << "" << true;
    QTest::newRow("Schottky n: blue") << "schottky"
                                      << "RadioButton3" << false;
    QTest::newRow("Schottky p: blue") << "schottky"
                                      << "RadioButton4" << false;
}

// At 0 V the applied voltage's curves are in the colour the window's band
// diagram draws 0 V in: red in the pn window, blue in the Schottky window.
void ProfileWindowTest::zero_volts_take_the_diagrams_colour()
{
    QFETCH(QString, window);
    QFETCH(QString, type);
    QFETCH(bool, red);
    QVERIFY(folder.isValid());
    auto form = menus::openWindow(window);
    QVERIFY(form);
    ProfileWindow* profile = profileOfRun(*form, window, type, "0");
    QVERIFY(profile);
    bool (*bias)(QColor) = red ? isRed : isBlue;
    bool (*other)(QColor) = red ? isBlue : isRed;

    const QImage panels = profile->panelsImage();
    for (int i = 0; i < 4; ++i) {
        const Panel panel(panels, i);
        QVERIFY2(panel.count(bias) > 100, qPrintable(QString::number(i)));
        QCOMPARE(panel.count(other), 0);
    }
    // The diagram itself, as its "図を保存..." writes it.
    const QString png = folder.filePath("zero-volts.png");
    dialogs.saveFileAnswers = {png};
    form->findChild<QAction*>("SavePicture1")->trigger();
    dialogs.boxes.clear();
    QImage diagram;
    QVERIFY(diagram.load(png, "PNG"));
    diagram = diagram.convertToFormat(QImage::Format_RGB32);
    int biasPixels = 0, otherPixels = 0;
    for (int y = 0; y < diagram.height(); ++y)
        for (int x = 0; x < diagram.width(); ++x) {
            const QColor c = diagram.pixelColor(x, y);
            biasPixels += bias(c);
            otherPixels += other(c);
        }
    QVERIFY2(biasPixels > 100, qPrintable(QString::number(biasPixels)));
    QCOMPARE(otherPixels, 0);
}

void ProfileWindowTest::save_writes_the_panels_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::newRow("pn, PNG") << "pn"
                             << "pn-profile.png";
    QTest::newRow("Schottky, SVG") << "schottky"
                                   << "schottky-profile.svg";
}

// "図を保存..." from the window's own context menu: the file dialog of the
// diagram's save, owned by the profile window, and a file that reads back
// as the panels shown.
void ProfileWindowTest::save_writes_the_panels()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QVERIFY(folder.isValid());
    auto form = menus::openWindow(window);
    QVERIFY(form);
    menus::run(*form);
    ProfileWindow* profile = openProfile(*form);
    QVERIFY(profile);

    menus::rightClick(profile->findChild<QLabel*>("ProfileSummary"));
    auto* menu = profile->findChild<QMenu*>("ProfileMenu");
    QVERIFY(menu && menu->isVisible());
    QStringList items;
    for (QAction* a : menu->actions())
        items << a->objectName() + ":" + a->text();
    QCOMPARE(items, (QStringList{"SaveProfilePicture1:図を保存...", "CopyProfileResults1:結果をコピー"}));
    const QString path = folder.filePath(name);
    dialogs.saveFileAnswers = {path};
    menu->actions().first()->trigger();
    menu->hide();

    QCOMPARE(dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(dialogs.boxes[0].kind, QString("save_file"));
    QCOMPARE(dialogs.boxes[0].caption, QString("図を保存"));
    QCOMPARE(dialogs.boxes[0].text, QString("PNG 画像 (*.png);;SVG 画像 (*.svg)"));
    QCOMPARE(dialogs.boxes[0].owner, profile);
    dialogs.boxes.clear();

    const QImage shown = profile->panelsImage().convertToFormat(QImage::Format_RGB32);
    if (name.endsWith(".png")) {
        QImage saved;
        QVERIFY(saved.load(path, "PNG"));
        saved = saved.convertToFormat(QImage::Format_RGB32);
        saved.setDevicePixelRatio(shown.devicePixelRatio());
        QCOMPARE(saved, shown);
    } else {
        // Paths and texts: the panels' titles and the legends with |E|max
        // (four digits), and drawn, the curves in every panel.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString texts;
        int images = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("text"))
                texts += xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            images += xml.name() == QLatin1String("image");
        }
        QVERIFY(!xml.hasError());
        QCOMPARE(images, 0);
        const QString kind = window == "pn" ? "ｐｎ接合ダイオード" : "ショットキー接合ダイオード (ｎ型半導体と金属)";
        for (const char* title : {"：電荷密度", "：電界", "：電位", "：バンド端"})
            QVERIFY2(texts.contains(kind + title), qPrintable(texts));
        const auto emax = summaryNumbers(summary(profile), 0);
        QVERIFY(emax);
        // Written as the axes write numbers, m×10ⁿ: the windows' defaults
        // give 13557.95 and 42895.44 V/cm.
        const bool pn = window == "pn";
        QVERIFY(qAbs(emax->first - (pn ? 13557.95 : 42895.44)) < 0.01);
        // A text comes in runs of one font each, their blanks trimmed.
        const QString legend = QStringLiteral("熱平衡状態 (|E|max %1 V/cm)")
                                   .arg(pn ? QStringLiteral("1.356×10⁴") : QStringLiteral("4.29×10⁴"))
                                   .remove(' ');
        QVERIFY2(QString(texts).remove(' ').contains(legend), qPrintable(texts));
        const QImage drawn = renderedSvg(path, QSize(800, 1200));
        for (int i = 0; i < 4; ++i)
            QVERIFY(Panel(drawn, i).count(isRed) > 100);
    }

    // A name the save refuses: the error dialog, as for the diagram.
    dialogs.saveFileAnswers = {folder.filePath("profile.bmp")};
    profile->findChild<QAction*>("SaveProfilePicture1")->trigger();
    QCOMPARE(dialogs.boxes.size(), std::size_t(2));
    QCOMPARE(dialogs.boxes[1].kind, QString("error"));
    QVERIFY(dialogs.boxes[1].text.contains("profile.bmp"));
    dialogs.boxes.clear();
}

void ProfileWindowTest::copy_lists_each_layers_quantities_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("computed");
    QTest::newRow("pn, after a Run") << "pn" << true;
    QTest::newRow("Schottky, after a Run") << "schottky" << true;
    QTest::newRow("pn, no Run") << "pn" << false;
}

// "結果をコピー": a line per layer and quantity, "state：label<TAB>value<TAB>unit",
// the values those of the window's results: |E|max = 2V/W, Q/A = ε|E|max,
// C/A = ε/W and, for pn, the drops V·Nd/(Na+Nd) and V·Na/(Na+Nd).
void ProfileWindowTest::copy_lists_each_layers_quantities()
{
    QFETCH(QString, window);
    QFETCH(bool, computed);
    auto form = menus::openWindow(window);
    QVERIFY(form);
    if (computed)
        menus::run(*form);
    ProfileWindow* profile = openProfile(*form);
    QVERIFY(profile);
    QGuiApplication::clipboard()->clear();
    profile->findChild<QAction*>("CopyProfileResults1")->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);

    struct Expected {
        const char* label;
        const char* unit;
        double (*value)(const WindowLayers& l, double v, double w);
    };
    std::vector<Expected> expected = {
        {"最大電界 |E|max", "V/cm", [](const WindowLayers&, double v, double w) { return 2 * v / w / 100; }},
        {"単位面積あたりの電荷 Q/A", "C/cm2",
         [](const WindowLayers& l, double v, double w) { return l.eps * 2 * v / w / 1e4; }},
        {"単位面積あたりの静電容量", "F/cm2", [](const WindowLayers& l, double, double w) { return l.eps / w / 1e4; }},
    };
    if (window == "pn") {
        expected.push_back({"ｐ領域の電位降下", "V",
                            [](const WindowLayers& l, double v, double) { return v * l.nd / (l.na + l.nd); }});
        expected.push_back({"ｎ領域の電位降下", "V",
                            [](const WindowLayers& l, double v, double) { return v * l.na / (l.na + l.nd); }});
    }
    QCOMPARE(lines.size(), qsizetype(2 * expected.size()));
    const WindowLayers l = computed ? layersOf(*form, window) : WindowLayers{};
    for (int s = 0; s < 2; ++s)
        for (std::size_t q = 0; q < expected.size(); ++q) {
            const QStringList cells = lines[s * qsizetype(expected.size()) + qsizetype(q)].split('\t');
            QCOMPARE(cells.size(), qsizetype(3));
            QCOMPARE(cells[0], QString(s == 0 ? "熱平衡状態：" : "電圧印加時：") + expected[q].label);
            QCOMPARE(cells[2], QString(expected[q].unit));
            if (!computed) {
                QVERIFY(cells[1].isEmpty());
                continue;
            }
            const double want = expected[q].value(l, s == 0 ? l.v0 : l.vBias, s == 0 ? l.w0 : l.wBias);
            QVERIFY2(relative(valueOf(cells[1]), want) <= kTolerance, qPrintable(lines.join(" | ")));
        }
    QVERIFY(dialogs.boxes.empty());
}

// The band edges take the band gap of the material and temperature last
// set through "ドーピングと温度から計算..." (silicon at 300 K before): the
// summary says which, and the valence-band edge lies that far below the
// conduction-band edge.
void ProfileWindowTest::band_edges_take_the_material_last_set_from_the_doping()
{
    auto form = menus::openWindow("pn");
    QVERIFY(form);
    menus::run(*form);
    ProfileWindow* profile = openProfile(*form);
    QVERIFY(profile);
    QVERIFY2(summary(profile).split('\n').value(2).startsWith("バンド端の Eg：Si、300 K で 1.12451923076923 eV"),
             qPrintable(summary(profile)));

    menus::rightClick(form->findChild<QLineEdit*>("Edit3"));
    QMenu* menu = menus::shownMenu();
    QVERIFY(menu);
    menu->findChild<QAction*>("VbiFromDoping1")->trigger();
    menus::closeMenus();
    auto* dialog = form->findChild<QDialog*>("BuiltInPotentialDialog");
    QVERIFY(dialog);
    auto* materials = dialog->findChild<QComboBox*>("MaterialBox");
    materials->setCurrentIndex(materials->findText("GaAs"));
    dialog->findChild<QLineEdit*>("TemperatureEdit")->setText("77");
    QTest::mouseClick(dialog->findChild<QPushButton*>("SetButton"), Qt::LeftButton);
    QVERIFY(dialogs.boxes.empty());
    // Not before the next Run.
    QVERIFY(summary(profile).split('\n').value(2).contains("Si、300 K"));
    setInput(*form, "Edit6", "-1");
    menus::run(*form);
    QVERIFY(dialogs.boxes.empty());
    // Varshni: 1.519 - 5.405e-4 × 77² / (77 + 204) eV.
    const double gap = 1.519 - 5.405e-4 * 77 * 77 / (77 + 204.0);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^バンド端の Eg：GaAs、77 K で (\\S+) eV"))
                                          .match(summary(profile).split('\n').value(2));
    QVERIFY2(m.hasMatch(), qPrintable(summary(profile)));
    QVERIFY(relative(valueOf(m.captured(1)), gap) <= kTolerance);
}

void ProfileWindowTest::extreme_runs_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said"); // "numbers", "no Run", "undrawable"
    QTest::newRow("pn, donors near the double's top") << "pn"
                                                      << "Edit4"
                                                      << "1e300"
                                                      << "numbers";
    QTest::newRow("Schottky, donors near the double's top") << "schottky"
                                                            << "Edit4"
                                                            << "1e300"
                                                            << "numbers";
    // Its widths overflow the picture's pixels: the Run fails after its
    // equilibrium results.
    QTest::newRow("pn, a tiny donor density") << "pn"
                                              << "Edit4"
                                              << "1e-300"
                                              << "no Run";
    // Widths of 1e-148 nm, and a field whose closed form overflows.
    QTest::newRow("Schottky, a tiny permittivity") << "schottky"
                                                   << "Edit3"
                                                   << "1e-300"
                                                   << "undrawable";
}

// Runs at the ends of the double range: the window shows numbers, or says
// there is no computed Run or that it cannot draw the layers, and paints
// without fault (the sanitizer build halts on undefined behaviour).
void ProfileWindowTest::extreme_runs()
{
    QFETCH(QString, window);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, said);
    auto form = menus::openWindow(window);
    QVERIFY(form);
    ProfileWindow* profile = openProfile(*form);
    QVERIFY(profile);
    setInput(*form, edit.toLatin1().constData(), text);
    menus::run(*form);
    dialogs.boxes.clear();
    const QString shown = summary(profile);
    if (said == "numbers")
        QVERIFY2(summaryNumbers(shown, 0) && summaryNumbers(shown, 1), qPrintable(shown));
    else if (said == "no Run")
        QVERIFY2(shown.startsWith("計算された実行がありません。"), qPrintable(shown));
    else
        QVERIFY2(shown.startsWith("最後の実行の空乏層は描けません"), qPrintable(shown));
    const QImage panels = profile->panelsImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(fixture::allBackground(panels), said != "numbers");
    QVERIFY(!profile->grab().isNull());
}

// The panels' module is loaded only when the panels are first painted; a
// module that cannot be loaded is said where they would be, and the Run's
// numbers still stand above.
void ProfileWindowTest::a_missing_panels_module_is_said()
{
    auto form = menus::openWindow("pn");
    QVERIFY(form);
    menus::run(*form);
    ProfileWindow* profile = openProfile(*form);
    QVERIFY(profile);
    setProfilePanelsModule(folder.filePath("no-such-module.so"));
    setInput(*form, "Edit6", "-2");
    menus::run(*form);
    const QImage panels = profile->panelsImage().convertToFormat(QImage::Format_RGB32);
    setProfilePanelsModule(QStringLiteral(KAVRELON_PANELS_MODULE));
    QVERIFY(summaryNumbers(summary(profile), 1));
    QVERIFY(!fixture::allBackground(panels));
    int blue = 0;
    for (int y = 0; y < panels.height(); ++y)
        for (int x = 0; x < panels.width(); ++x)
            blue += isBlue(QColor(panels.pixel(x, y)));
    QCOMPARE(blue, 0);
    QVERIFY(dialogs.boxes.empty());
}

QTEST_MAIN(ProfileWindowTest)
#include "profile_window_test.moc"
