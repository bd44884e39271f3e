// The pn-junction window driven through its controls, offscreen, with the
// message boxes recorded.

#include "pn/TForm1.h"
#include "gui/TitleBar.h"
#include "tests/gui/AnalysisWindowFixture.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>
#include <vector>

using namespace fixture;

namespace {

// Results for the inputs the window starts with, compared as text down to the last digit. Edit11
// is Edit10 times 1000, and Edit13 is Edit12 times 1000, so each pair shows one result on two
// scales.
const char* const kDefaultResults[][2] = {
    {"Edit7", "885.089458649652"},  {"Edit10", "0.884205253396256"}, {"Edit11", "884.205253396256"},
    {"Edit8", "361.336258401306"},  {"Edit9", "28.9141201777669"},   {"Edit12", "0.360975283118188"},
    {"Edit13", "360.975283118188"},
};

// The same seven fields as in kDefaultResults, used where they must be empty. A result field added
// to the window has to go into both lists or it is left unchecked.
const char* const kResultFields[] = {"Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13"};

} // namespace

// Works one window through its named controls. The private base supplies the form, the recorded
// dialogs and helpers such as click(), text() and checkPixels(), so the set-up slots here only
// pass the call on. Runs are judged by three things: the result fields, the canvas image and the
// recorded boxes. QObject has to stay the first base class, as moc requires.
class PnWindowTest : public QObject, private AnalysisWindowFixture<TForm1> {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void start_state();
    void run_with_defaults_writes_results_and_draws_the_diagram();
    void green_and_aqua_junction_lines_stand_apart();
    void details_uncovers_bare_strip_and_next_run_reaches_391();
    void clear_erases_diagram_and_results_only();
    void refused_run_leaves_results_and_picture();
    void failed_run_shows_error_then_next_run_is_normal_data();
    void failed_run_shows_error_then_next_run_is_normal();
    void negative_density_two_sqrt_boxes_then_invalid_operation();
    void diagram_survives_hide_and_show();
    void mnemonics_press_the_buttons();

private:
    void checkDefaultResults();
};

void PnWindowTest::initTestCase()
{
    setUpProgram();
}

void PnWindowTest::cleanupTestCase()
{
    tearDownProgram();
}

void PnWindowTest::init()
{
    openWindow();
}

void PnWindowTest::cleanup()
{
    closeWindow();
}

void PnWindowTest::checkDefaultResults()
{
    // A mismatch makes QCOMPARE return from this helper only. The failure is recorded, but the
    // calling test goes on.
    for (const auto& r : kDefaultResults)
        QCOMPARE(text(r[0]), QString(r[1]));
}

void PnWindowTest::start_state()
{
    QCOMPARE(form->windowTitle(), QString("ｐｎ接合ダイオードの解析"));
    QCOMPARE(form->pos(), QPoint(334, 105));
    QWidget* client = form->centralWidget();
    QCOMPARE(client->size(), QSize(617, 505));
    // Under the program's own title bar and the menu bar.
    QCOMPARE(client->mapTo(form.get(), QPoint(0, 0)).y(), titleBarHeight() + form->menuBar()->height());
    QCOMPARE(form->menuBar()->y(), titleBarHeight());
    QCOMPARE(client->palette().color(client->backgroundRole()), kWhite);
    // Neither a close button nor a system menu: the way out is the window's own Exit button or
    // menu entry.
    QVERIFY(!(form->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(form->windowFlags() & Qt::WindowSystemMenuHint));

    const char* inputs[][2] = {{"Edit1", "0.1"},  {"Edit2", "11.8"}, {"Edit3", "0.6"},
                               {"Edit4", "1e15"}, {"Edit5", "1e18"}, {"Edit6", "0.5"}};
    for (const auto& in : inputs)
        QCOMPARE(text(in[0]), QString(in[1]));
    for (const char* result : kResultFields)
        QVERIFY(text(result).isEmpty());

    QVERIFY(control<QRadioButton>("RadioButton1")->isChecked());
    QVERIFY(!control<QRadioButton>("RadioButton2")->isChecked());
    // The legend is open at the start and covers the result fields. Button3 hides it and Button5
    // brings it back; the two share one place, so just one of them may be visible.
    QVERIFY(control<QFrame>("Panel4")->isVisible());
    QVERIFY(control<QPushButton>("Button3")->isVisible());
    QVERIFY(!control<QPushButton>("Button5")->isVisible());
    QVERIFY(allBackground(form->canvas().image()));

    // Places in the client area, and the legend covering the result fields.
    struct Place {
        const char* name;
        QRect rect;
    } places[] = {
        {"GroupBox1", {0, 0, 209, 81}},   {"Panel1", {0, 80, 209, 209}},    {"Panel2", {0, 288, 209, 217}},
        {"Panel3", {208, 392, 409, 113}}, {"Panel4", {0, 360, 617, 145}},   {"Button1", {40, 304, 75, 25}},
        {"Button3", {40, 328, 75, 25}},   {"Button5", {40, 328, 75, 25}},   {"Edit6", {104, 256, 57, 20}},
        {"Edit9", {416, 472, 129, 20}},   {"Label36", {193, 481, 359, 12}},
    };
    for (const Place& p : places) {
        auto* w = control<QWidget>(p.name);
        // Mapped to the client area because geometry() would be relative to whichever panel holds
        // the control. In these coordinates Panel4 takes rows 360 to 504 and so covers Panel3,
        // rows 392 to 504, completely.
        QCOMPARE(QRect(w->mapTo(client, QPoint(0, 0)), w->size()), p.rect);
    }
    QCOMPARE(client->childAt(600, 370), control<QWidget>("Panel4"));
    QCOMPARE(control<QPushButton>("Button1")->text(), QString("実行(&R)"));
    QCOMPARE(control<QPushButton>("Button5")->text(), QString("図の説明表示"));

    // Tab order from the radio buttons through the inputs, buttons and results.
    const char* order[] = {"Edit1",   "Edit2",  "Edit3",  "Edit4",   "Edit5",   "Edit6", "Button1", "Edit7",  "Button2",
                           "Button3", "Edit10", "Edit11", "Button4", "Button5", "Edit8", "Edit9",   "Edit12", "Edit13"};
    // Follows Qt's focus chain, a ring that also holds widgets Tab cannot reach, and skips those.
    // Visibility is not looked at, so the hidden Button5 and the fields under the legend count as
    // stops.
    auto nextTabStop = [](QWidget* w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    QWidget* w = control<QWidget>("Edit1");
    // order[0] is the starting point, so the comparison begins with the stop after it.
    for (size_t i = 1; i < std::size(order); ++i) {
        w = nextTabStop(w);
        QCOMPARE(w->objectName(), QString(order[i]));
    }
    // Ties the radio buttons to the front of the list, which itself begins at Edit1.
    QCOMPARE(nextTabStop(control<QWidget>("RadioButton2"))->objectName(), QString("Edit1"));
}

void PnWindowTest::run_with_defaults_writes_results_and_draws_the_diagram()
{
    click("Button1");
    QVERIFY(dialogs.boxes.empty());
    checkDefaultResults();
    // Worked example: Be = 59, Xe = 88, Bv = 9, Xv = 36, both junction lines
    // at x = 300, where the aqua one lies over the green and black ones.
    checkPixels({
        {270, 100, kBlack}, {270, 200, kBlack}, // p-side band edges
        {250, 179, kBlack}, {254, 179, kWhite}, // p-side Fermi level, dash-dotted
        {500, 159, kBlack}, {500, 259, kBlack}, // n side at equilibrium
        {388, 179, kBlack}, {392, 179, kWhite}, // its Fermi level
        {500, 109, kRed},   {500, 209, kRed},   // n side under 0.5 V
        {345, 129, kRed},   {340, 129, kWhite}, // its Fermi level
        {599, 109, kRed},   {600, 109, kWhite}, // end point not painted
        {388, 56, kBlack},  {388, 57, kWhite},  // n-side edge at equilibrium, dotted
        {336, 56, kRed},    {336, 58, kWhite},  // n-side edge under 0.5 V
        {300, 56, kAqua},   {300, 57, kWhite},  // junction
        {300, 359, kAqua},  {300, 362, kWhite}, // the dotted lines end above the legend
        {388, 365, kWhite}, {336, 389, kWhite}, // nothing under the legend
        {150, 100, kWhite}, {208, 100, kWhite}, // nor under the left column
    });
    // The labels are drawn in the window font, black on white.
    const QImage& image = form->canvas().image();
    // Looks for any dark pixel in a patch 16 wide and 13 high, not for one exact pixel, because
    // the shape and smoothing of letters vary with the font.
    bool dark = false;
    for (int y = 95; y < 108; ++y)
        for (int x = 220; x < 236; ++x)
            dark = dark || qGray(image.pixel(x, y)) < 100;
    QVERIFY(dark);
    // The pen is left as the last line needed it. The aqua junction line is drawn after the green
    // and black ones, so its colour and dots remain.
    QCOMPARE(form->canvas().penColor(), kav::colors::Aqua);
    QCOMPARE(form->canvas().penStyle(), kav::PenStyle::Dot);
}

void PnWindowTest::green_and_aqua_junction_lines_stand_apart()
{
    // With these inputs the lines that fall together at x = 300 in the default run separate: black
    // stays at 300, aqua moves to 313 and green to 319.
    setText("Edit4", "1e16");
    setText("Edit5", "1e16");
    setText("Edit6", "0.3");
    click("Button1");
    QVERIFY(dialogs.boxes.empty());
    QCOMPARE(text("Edit7"), QString("395.626275432679"));
    // Row 56 falls on a painted dot of each of these dotted lines; a row in a gap would find
    // white.
    checkPixels({{300, 56, kBlack}, {313, 56, kAqua}, {319, 56, kGreen}, {327, 56, kRed}, {339, 56, kBlack}});
}

void PnWindowTest::details_uncovers_bare_strip_and_next_run_reaches_391()
{
    click("Button1");
    click("Button3");
    QVERIFY(!control<QFrame>("Panel4")->isVisible());
    QVERIFY(!control<QPushButton>("Button3")->isVisible());
    QVERIFY(control<QPushButton>("Button5")->isVisible());
    // Uncovering the result fields must not change what the run wrote there.
    checkDefaultResults();
    // The strip uncovered by the legend shows bare background.
    checkPixels({{388, 368, kWhite}, {300, 389, kWhite}, {388, 356, kBlack}});

    click("Button1");
    // With the legend gone the lines run on through the strip: 389 is painted, while 392, where
    // Panel3 begins, is bare. In the first run they stopped above row 360.
    checkPixels({{388, 368, kBlack},
                 {388, 389, kBlack},
                 {336, 389, kRed},
                 {300, 389, kAqua},
                 {388, 392, kWhite},
                 {300, 392, kWhite},
                 {150, 389, kWhite}});

    click("Button5");
    QVERIFY(control<QFrame>("Panel4")->isVisible());
    QVERIFY(control<QPushButton>("Button3")->isVisible());
    QVERIFY(!control<QPushButton>("Button5")->isVisible());
    // Covered again, the strip is reset: hiding the legend shows it bare.
    click("Button3");
    // The pixel at row 356 stays black, so the reset touched the strip under the legend and not
    // the picture above it.
    checkPixels({{388, 368, kWhite}, {388, 389, kWhite}, {388, 356, kBlack}});
}

void PnWindowTest::clear_erases_diagram_and_results_only()
{
    // Differs from the starting 0.5, so the later check can tell input that was kept from input
    // put back to its default.
    setText("Edit6", "-2");
    click("Button1");
    click("Button2");
    QVERIFY(allBackground(form->canvas().image()));
    for (const char* result : kResultFields)
        QVERIFY(text(result).isEmpty());
    QCOMPARE(text("Edit6"), QString("-2"));
    QCOMPARE(text("Edit1"), QString("0.1"));
    // Clearing leaves a white pen, where a run leaves an aqua one.
    QCOMPARE(form->canvas().penColor(), kav::colors::White);
    QVERIFY(dialogs.boxes.empty());
}

void PnWindowTest::refused_run_leaves_results_and_picture()
{
    click("Button1");
    // QImage shares its pixels until one side is written to, so this copy keeps the old picture
    // even if the canvas is drawn on afterwards.
    const QImage before = form->canvas().image();
    // 0.5 is accepted and 0.6 is refused. The refusal comes before anything is written or erased,
    // so the earlier run's numbers and picture must both survive.
    setText("Edit6", "0.6");
    click("Button1");
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    QCOMPARE(dialogs.boxes[0].kind, QString("cannot_compute"));
    QCOMPARE(dialogs.boxes[0].owner, form.get());
    checkDefaultResults();
    QVERIFY(form->canvas().image() == before);
}

void PnWindowTest::failed_run_shows_error_then_next_run_is_normal_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "Edit1"
                                  << "abc"
                                  << "'abc' は浮動小数点数ではありません.";
    QTest::newRow("empty") << "Edit3"
                           << ""
                           << "'' は浮動小数点数ではありません.";
    // The message quotes the input exactly as typed, with its outer blanks, so the text must not
    // be trimmed on the way.
    QTest::newRow("blanks kept") << "Edit2"
                                 << " 1 1 "
                                 << "' 1 1 ' は浮動小数点数ではありません.";
    QTest::newRow("zero acceptor density") << "Edit5"
                                           << "0"
                                           << "0 による浮動小数点数除算.";
    // A well-formed number beyond the range of a double, about 1.8e308, so it is reported as an
    // overflow and not as text that is no number.
    QTest::newRow("overflow on store") << "Edit4"
                                       << "1e400"
                                       << "浮動小数点数のオーバーフロー.";
}

void PnWindowTest::failed_run_shows_error_then_next_run_is_normal()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(QString, message);
    // Kept so that the field can be put back. The second run then has the starting inputs again
    // and must give the default results, with nothing left over from the failure.
    const QString original = text(qPrintable(field));
    setText(qPrintable(field), input);
    click("Button1");
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    QCOMPARE(dialogs.boxes[0].kind, QString("error"));
    QCOMPARE(dialogs.boxes[0].text, message);
    QCOMPARE(dialogs.boxes[0].caption, QString("pn_window_test"));
    // In each of these rows the run stops before it writes a result or draws a line.
    for (const char* result : kResultFields)
        QVERIFY(text(result).isEmpty());
    QVERIFY(allBackground(form->canvas().image()));

    setText(qPrintable(field), original);
    click("Button1");
    // Still one box in total: the list is not cleared between the runs, so the second run added
    // none.
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    checkDefaultResults();
    checkPixels({{500, 159, kBlack}, {500, 109, kRed}});
}

void PnWindowTest::negative_density_two_sqrt_boxes_then_invalid_operation()
{
    setText("Edit4", "-1e15");
    click("Button1");
    // The two sqrt boxes do not stop the run. The invalid results go on into Edit7, Edit10 and
    // Edit11 as NAN, and then an invalid operation ends the run with the third box, before Edit8
    // is written or anything is drawn.
    QCOMPARE(dialogs.boxes.size(), size_t(3));
    for (int i : {0, 1}) {
        QCOMPARE(dialogs.boxes[i].kind, QString("math"));
        QCOMPARE(dialogs.boxes[i].text, QString("sqrt: DOMAIN error"));
        QCOMPARE(dialogs.boxes[i].caption, QString("pn_window_test"));
    }
    QCOMPARE(dialogs.boxes[2].kind, QString("error"));
    QCOMPARE(dialogs.boxes[2].text, QString("不正な浮動小数点数演算命令."));
    QCOMPARE(dialogs.boxes[2].caption, QString("pn_window_test"));
    QCOMPARE(text("Edit7"), QString("NAN"));
    QCOMPARE(text("Edit10"), QString("NAN"));
    QCOMPARE(text("Edit11"), QString("NAN"));
    QVERIFY(text("Edit8").isEmpty());
    QVERIFY(allBackground(form->canvas().image()));

    setText("Edit4", "1e15");
    click("Button1");
    // No box was added to the earlier three, so the second run was free of errors.
    QCOMPARE(dialogs.boxes.size(), size_t(3));
    checkDefaultResults();
}

void PnWindowTest::diagram_survives_hide_and_show()
{
    click("Button1");
    form->hide();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // What the window paints, controls included.
    const QImage shown = form->centralWidget()->grab().toImage();
    // The grab is a fresh rendering of the client area, whose coordinates match those of the
    // canvas, so the points of the default run can be used again.
    auto at = [&](int x, int y) { return QColor(shown.pixel(x, y)); };
    QCOMPARE(at(500, 159), kBlack);
    QCOMPARE(at(500, 109), kRed);
    QCOMPARE(at(300, 56), kAqua);
    QCOMPARE(at(600, 300), kWhite);
    // Row 400 lies inside the legend, rows 360 to 504, which is a control and not part of the
    // canvas picture.
    QVERIFY(at(100, 400) != kWhite); // the legend panel
}

void PnWindowTest::mnemonics_press_the_buttons()
{
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Alt+R is the mnemonic in the caption of Button1; shortcuts reach the active window only,
    // hence the wait above. A shortcut presses a button through animateClick(), which clicks after
    // a short delay, so the effect is polled for.
    QTest::keyClick(form.get(), Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(text("Edit7"), QString("885.089458649652"));
    // Alt+S does what a click on Button3 does, hiding the legend, and Alt+C below clears as
    // Button2 does. Waiting for each effect keeps the presses from overlapping.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(control<QPushButton>("Button5")->isVisible());
    QTest::keyClick(form.get(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(text("Edit7").isEmpty());
    QVERIFY(allBackground(form->canvas().image()));
}

QTEST_MAIN(PnWindowTest)
#include "pn_window_test.moc"
