// The Schottky window driven through its controls, offscreen, with the
// message boxes recorded.

#include "schottky/TForm2.h"
#include "gui/TitleBar.h"
#include "tests/gui/AnalysisWindowFixture.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>
#include <vector>

using namespace fixture;

namespace {

// The three output fields, in the order checkResults compares them. Tests loop over them to show
// that no result has been written or that Clear emptied them.
const char* const kResultFields[] = {"Edit7", "Edit8", "Edit9"};

} // namespace

// Test table columns travel through QVariant, so the vector type has to be known to Qt's meta-type
// system. The macro specialises a Qt template and therefore stands at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(std::vector<Pixel>)

class SchottkyWindowTest : public QObject, private AnalysisWindowFixture<TForm2> {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls init and cleanup around every test function and every data row, unlike
    // initTestCase and cleanupTestCase, which run once. No test may therefore count on input text
    // or a picture left by an earlier one.
    void init();
    void cleanup();

    void start_state();
    void layout_of_the_controls();
    void run_worked_example_data();
    void run_worked_example();
    void zero_voltage_draws_the_second_picture_blue();
    void type_switch_swaps_density_fields_and_run_reads_the_shown_one();
    void old_diagram_stays_when_the_type_changes();
    void details_and_legend();
    void clear_leaves_inputs_and_what_lies_right_of_599();
    void refused_run_leaves_results_and_picture();
    void failed_run_keeps_what_was_done();

private:
    // The child of the client area seen at the centre of `w`.
    QWidget* topControlAt(QWidget* w)
    {
        // childAt returns the deepest visible child at a point, which may be a label inside a
        // panel. Climbing until the parent is the client area gives the panel on top instead. `w`
        // itself may be covered or hidden, since just its geometry is used, but it must lie inside
        // the client area. The result is null where no child covers the point.
        QWidget* client = form->centralWidget();
        QWidget* top = client->childAt(w->mapTo(client, w->rect().center()));
        while (top && top->parentWidget() != client)
            top = top->parentWidget();
        return top;
    }
    void checkResults(const char* w0, const char* wBias, const char* capacitance);
};

void SchottkyWindowTest::initTestCase()
{
    setUpProgram();
}

void SchottkyWindowTest::cleanupTestCase()
{
    tearDownProgram();
}

void SchottkyWindowTest::init()
{
    openWindow();
}

void SchottkyWindowTest::cleanup()
{
    closeWindow();
}

// Compares the displayed strings, so number formatting is checked along with the values. A
// QCOMPARE that fails here marks the test as failed but returns from this helper alone; the caller
// goes on with its next statement.
void SchottkyWindowTest::checkResults(const char* w0, const char* wBias, const char* capacitance)
{
    QCOMPARE(text("Edit7"), QString(w0));
    QCOMPARE(text("Edit8"), QString(wBias));
    QCOMPARE(text("Edit9"), QString(capacitance));
}

void SchottkyWindowTest::start_state()
{
    QCOMPARE(form->windowTitle(), QString("ショットキー接合ダイオードの解析"));
    QCOMPARE(form->pos(), QPoint(332, 105));
    QWidget* client = form->centralWidget();
    // The panels reach exactly to this size: Panel4 ends at 192 + 417 = 609 across, and Panel3 at
    // 328 + 177 = 505 down.
    QCOMPARE(client->size(), QSize(609, 505));
    // Under the program's own title bar and the menu bar.
    QCOMPARE(client->mapTo(form.get(), QPoint(0, 0)).y(), titleBarHeight() + form->menuBar()->height());
    QCOMPARE(form->menuBar()->y(), titleBarHeight());
    QCOMPARE(client->palette().color(client->backgroundRole()), kWhite);
    QVERIFY(!(form->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(form->windowFlags() & Qt::WindowSystemMenuHint));
    // QFont::family gives the requested name, not the font that was substituted for it, so this
    // holds on a machine without the Japanese font.
    QCOMPARE(form->font().family(), QString("ＭＳ Ｐゴシック"));
    QCOMPARE(form->font().pixelSize(), 12);

    // Edit4 and Edit6 start with the same density. That is why a Run of either type gives the same
    // numbers in the worked examples.
    const char* inputs[][2] = {{"Edit1", "0.1"},  {"Edit2", "0.6"}, {"Edit3", "11.8"},
                               {"Edit4", "1e16"}, {"Edit5", "0.5"}, {"Edit6", "1e16"}};
    for (const auto& in : inputs)
        QCOMPARE(text(in[0]), QString(in[1]));
    for (const char* result : kResultFields)
        QVERIFY(text(result).isEmpty());

    // The window starts as a Schottky diode of n-type: the donor label and field are shown, and
    // the acceptor pair at the same place is hidden.
    QVERIFY(!control<QRadioButton>("RadioButton1")->isChecked());
    QVERIFY(control<QRadioButton>("RadioButton2")->isChecked());
    QVERIFY(control<QRadioButton>("RadioButton3")->isChecked());
    QVERIFY(!control<QRadioButton>("RadioButton4")->isChecked());
    QVERIFY(shown("Label6") && shown("Edit4"));
    QVERIFY(!shown("Label10") && !shown("Edit6"));
    QVERIFY(shown("Panel5") && shown("Button3"));
    QVERIFY(!shown("Button5"));
    QVERIFY(allBackground(form->canvas().image()));

    // The legend covers all three result fields; only the buttons show.
    for (const char* hidden : {"Edit7", "Edit8", "Edit9", "Label12", "Label14"})
        QCOMPARE(topControlAt(control<QWidget>(hidden))->objectName(), QString("Panel5"));
    // Button3 spans y = 368 to 392 in the client area, so its last row meets the legend, which
    // begins at 392. The centre at y = 380 is clear of it. Here childAt must hit the button
    // itself, not merely its panel.
    for (const char* visible : {"Button1", "Button2", "Button3", "Button4"}) {
        auto* w = control<QWidget>(visible);
        QCOMPARE(client->childAt(w->mapTo(client, w->rect().center())), w);
    }
}

void SchottkyWindowTest::layout_of_the_controls()
{
    // Rectangles are relative to the parent. Some coincide on purpose: Edit4 with Edit6 and
    // Button3 with Button5, as just one of each pair is shown at a time.
    struct Place {
        const char* name;
        const char* parent;
        QRect rect;
        const char* text;
    } places[] = {
        {"GroupBox1", "centralwidget", {0, 0, 193, 81}, "ダイオードの種類"},
        {"RadioButton1", "GroupBox1", {8, 24, 113, 17}, "ｐｎ接合ダイオード"},
        {"RadioButton2", "GroupBox1", {8, 48, 161, 17}, "ショットキー接合ダイオード"},
        {"GroupBox2", "centralwidget", {0, 80, 193, 73}, "ショットキー接合の種類"},
        {"RadioButton3", "GroupBox2", {8, 16, 113, 17}, "ｎ型半導体と金属"},
        {"RadioButton4", "GroupBox2", {8, 40, 113, 17}, "ｐ型半導体と金属"},
        {"Panel1", "centralwidget", {0, 152, 193, 177}, ""},
        {"Edit1", "Panel1", {104, 16, 49, 20}, "0.1"},
        {"Edit4", "Panel1", {104, 112, 49, 20}, "1e16"},
        {"Edit6", "Panel1", {104, 112, 49, 20}, "1e16"},
        {"Edit5", "Panel1", {104, 144, 49, 20}, "0.5"},
        {"Panel3", "centralwidget", {0, 328, 193, 177}, ""},
        {"Button1", "Panel3", {16, 16, 75, 25}, "実行(&R)"},
        {"Button2", "Panel3", {88, 16, 75, 25}, "クリアー(&C)"},
        {"Button3", "Panel3", {16, 40, 75, 25}, "詳細(&S)"},
        {"Button4", "Panel3", {88, 40, 75, 25}, "終了(&T)"},
        {"Button5", "Panel3", {16, 40, 75, 25}, "図の説明表示"},
        {"Edit7", "Panel3", {16, 112, 121, 20}, ""},
        {"Panel4", "centralwidget", {192, 400, 417, 105}, ""},
        {"Edit8", "Panel4", {88, 24, 121, 20}, ""},
        {"Edit9", "Panel4", {88, 48, 121, 20}, ""},
        {"Panel5", "centralwidget", {0, 392, 609, 113}, ""},
    };
    for (const Place& p : places) {
        auto* w = control<QWidget>(p.name);
        QCOMPARE(w->parentWidget()->objectName(), QString(p.parent));
        QCOMPARE(w->geometry(), p.rect);
        QString actual;
        // Each kind of control keeps its caption in a different property. QAbstractButton covers
        // both push and radio buttons, and the ampersand of a shortcut is part of the text
        // compared.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            actual = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            actual = g->title();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            actual = e->text();
        QCOMPARE(actual, QString(p.text));
    }

    // Labels: place and text; each is at least as wide as its text needs.
    struct LabelPlace {
        const char* name;
        const char* parent;
        QPoint pos;
        const char* text;
    } labels[] = {
        {"Label1", "Panel1", {8, 24}, "電極面積"},
        {"Label2", "Panel1", {160, 24}, "ｍｍ2"},
        {"Label3", "Panel1", {8, 56}, "拡散電位"},
        {"Label4", "Panel1", {160, 56}, "V"},
        {"Label5", "Panel1", {8, 88}, "比誘電率"},
        {"Label6", "Panel1", {8, 120}, "ドナー密度"},
        {"Label7", "Panel1", {160, 120}, "ｃｍ-3"},
        {"Label8", "Panel1", {8, 152}, "印加電圧"},
        {"Label9", "Panel1", {160, 152}, "V"},
        {"Label10", "Panel1", {8, 120}, "アクセプタ密度"},
        {"Label12", "Panel3", {8, 72}, "熱平衡状態"},
        {"Label13", "Panel3", {16, 96}, "空乏層幅"},
        {"Label17", "Panel3", {144, 120}, "nm"},
        {"Label14", "Panel4", {24, 8}, "電圧印加時"},
        {"Label15", "Panel4", {32, 32}, "空乏層幅"},
        {"Label16", "Panel4", {32, 56}, "静電容量"},
        {"Label18", "Panel4", {216, 32}, "nm"},
        {"Label19", "Panel4", {216, 56}, "ｐF"},
        {"Label20", "Panel5", {24, 16}, "図の説明"},
        {"Label21", "Panel5", {40, 40}, "黒線：熱平衡状態のバンド図"},
        {"Label22", "Panel5", {40, 64}, "赤線：順方向電圧印加時のバンド図"},
        {"Label23", "Panel5", {40, 88}, "青線：逆方向電圧印加時のバンド図"},
        {"Label24", "Panel5", {240, 40}, "黒色点線：熱平衡状態の空乏層幅"},
        {"Label25", "Panel5", {240, 64}, "赤色点線：順方向電圧印加時の空乏層幅"},
        {"Label26", "Panel5", {240, 88}, "青色点線：逆方向電圧印加時の空乏層幅"},
        {"Label27", "Panel5", {472, 64}, "ΦＳ：半導体の仕事関数"},
        {"Label28", "Panel5", {472, 88}, "ΦＭ：金属の仕事関数"},
    };
    // Position, height and text must match exactly, but the width has just a lower bound, because
    // the space a text needs depends on the font metrics.
    for (const LabelPlace& l : labels) {
        auto* label = control<QLabel>(l.name);
        QCOMPARE(label->parentWidget()->objectName(), QString(l.parent));
        QCOMPARE(label->pos(), l.pos);
        QCOMPARE(label->height(), 12);
        QCOMPARE(label->text(), QString(l.text));
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }

    // Tab order: type buttons, inputs, Panel3's buttons and result, Panel4.
    // (Qt itself lets only one radio button of a group take tab focus.)
    const QStringList order = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "Edit1",   "Edit2",
                               "Edit3",        "Edit4",        "Edit5",        "Edit6",        "Button1", "Edit7",
                               "Button2",      "Button3",      "Button4",      "Button5",      "Edit8",   "Edit9"};
    // The focus chain is a ring through all widgets of the window, including labels, panels and
    // hidden fields. Keeping just the names in `order` leaves the tab sequence, and the walk ends
    // when it is back at its start. `order` must begin with that same start control.
    QStringList chain;
    QWidget* w = control<QWidget>("RadioButton1");
    do {
        if (order.contains(w->objectName()))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != control<QWidget>("RadioButton1"));
    QCOMPARE(chain, order);
}

// Feeds run_worked_example by its name plus "_data"; the columns must be fetched there under the
// same names and types.
void SchottkyWindowTest::run_worked_example_data()
{
    // For n-type the interface is at x = 300, so the layer edges fall at 300 + 55 = 355 and 300 +
    // 22 = 322. The bands beyond the layer lie at 100 + 29 = 129 and 250 + 29 = 279, and under
    // voltage at 104 and 254. Dots of the edge lines come every 3 px from y = 50: 389 is a dot,
    // and so would be 392 and 395 if the legend did not cover them.
    QTest::addColumn<bool>("pType");
    QTest::addColumn<std::vector<Pixel>>("pixels");
    // Equilibrium x = 55, b = 29 in black; under 0.5 V x = 22, b = 4 in red.
    QTest::newRow("n-type")
        << false
        << std::vector<Pixel>{
               {250, 150, kBlack}, {219, 150, kWhite}, // metal Fermi level
               {300, 200, kBlack},                     // interface
               {300, 97, kBlack},  {300, 98, kWhite},  // its dotted extension
               {400, 129, kBlack}, {400, 279, kBlack}, // bands beyond the layer
               {356, 149, kBlack}, {359, 149, kWhite}, // dash-dotted Fermi level, 1 px off the metal's
               {400, 104, kRed},   {400, 254, kRed},   // under the applied voltage
               {499, 104, kRed},   {500, 104, kWhite}, // the end point is not painted
               {323, 124, kRed},   {326, 124, kWhite}, {355, 50, kBlack},
               {355, 51, kWhite},  {355, 389, kBlack}, // edge lines, dotted
               {322, 50, kRed},    {322, 51, kWhite},  {322, 389, kRed},
               {355, 392, kWhite}, {322, 395, kWhite}, // nothing under the legend
           };
    // For p-type the bands bend the other way, so the bend is subtracted: 350 - 29 = 321 and 200 -
    // 29 = 171, then 346 and 196 under voltage. The layer edges stay at x = 355 and 322. The solid
    // interface line shows the clipping directly: row 391 is black, row 392 is white.
    QTest::newRow("p-type") << true
                            << std::vector<Pixel>{
                                   {250, 300, kBlack}, {219, 300, kWhite}, {300, 250, kBlack}, {300, 391, kBlack},
                                   {300, 392, kWhite}, {300, 197, kBlack}, {300, 198, kWhite}, {400, 321, kBlack},
                                   {400, 171, kBlack}, {356, 301, kBlack}, {359, 301, kWhite}, {400, 346, kRed},
                                   {400, 196, kRed},   {323, 326, kRed},   {326, 326, kWhite}, {355, 50, kBlack},
                                   {355, 51, kWhite},  {355, 389, kBlack}, {322, 50, kRed},    {322, 51, kWhite},
                                   {322, 389, kRed},   {355, 392, kWhite},
                               };
}

void SchottkyWindowTest::run_worked_example()
{
    QFETCH(bool, pType);
    QFETCH(std::vector<Pixel>, pixels);
    // The n-type row needs no click, since the window opens with RadioButton3 checked.
    if (pType)
        choose("RadioButton4");
    QCOMPARE(control<QRadioButton>("RadioButton4")->isChecked(), pType);
    click("Button1");
    QVERIFY(dialogs.boxes.empty());
    // The biased width follows from the first by the square root of the remaining potential:
    // 279.75 * sqrt((0.6 - 0.5) / 0.6) = 114.2.
    checkResults("279.750022174024", "114.207468309773", "91.4801821161283");
    // On the diagram 279.75 nm becomes 55 px, which fits 5 nm per pixel with the fraction dropped:
    // 279.75 / 5 = 55.95. Likewise 114.2 nm gives the 22 px of the red edge line.
    QCOMPARE(form->calculation().Width0Px, 55);
    QCOMPARE(form->calculation().Bend0Px, 29);
    checkPixels(pixels);

    // Headings and labels in the window font, dark on white.
    const QImage& image = form->canvas().image();
    // Looks for one dark pixel in the box rather than exact glyph shapes, which vary with font
    // rendering. QRect's right and bottom are inclusive, so {250, 30, 24, 13} covers x = 250 to
    // 273 and y = 30 to 42.
    auto darkIn = [&](QRect box) {
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    QVERIFY(darkIn({250, 30, 24, 13}));                // "金属"
    QVERIFY(darkIn({420, 30, 48, 13}));                // "N型半導体" / "P型半導体"
    // The box begins 5 px above the metal's Fermi level, which is at y = 150 for n-type and 300
    // for p-type. It ends at x = 213, left of the line, as x = 219 is still white.
    QVERIFY(darkIn({200, pType ? 295 : 145, 14, 13})); // "Ef" of the metal
    // The pen keeps the state of the last line drawn, the dotted edge under forward voltage. Other
    // tests use this left-over state to tell whether a later action touched the canvas.
    QCOMPARE(form->canvas().penColor(), kav::colors::Red);
    QCOMPARE(form->canvas().penStyle(), kav::PenStyle::Dot);
}

void SchottkyWindowTest::zero_voltage_draws_the_second_picture_blue()
{
    // Zero counts with the reverse voltages: the second picture is blue, not red. With no voltage
    // both widths are equal, so its lines hide the black ones, while the metal's Fermi level and
    // the interface, drawn once, stay black.
    setText("Edit5", "0");
    click("Button1");
    QVERIFY(dialogs.boxes.empty());
    checkResults("279.750022174024", "279.750022174024", "37.3466279602322");
    // The second picture lies exactly over the first.
    checkPixels({{400, 129, kBlue},
                 {400, 279, kBlue},
                 {356, 149, kBlue},
                 {355, 50, kBlue},
                 {250, 150, kBlack},
                 {300, 200, kBlack}});
    QCOMPARE(form->canvas().penColor(), kav::colors::Blue);
}

void SchottkyWindowTest::type_switch_swaps_density_fields_and_run_reads_the_shown_one()
{
    // Text that is no number acts as a trap: a Run that read this field would bring up an error
    // box.
    setText("Edit4", "abc");
    choose("RadioButton4");
    QVERIFY(!shown("Label6") && !shown("Edit4"));
    QVERIFY(shown("Label10") && shown("Edit6"));
    QCOMPARE(control<QWidget>("Edit6")->geometry(), QRect(104, 112, 49, 20));

    // The hidden donor field is not read.
    click("Button1");
    QVERIFY(dialogs.boxes.empty());
    checkResults("279.750022174024", "114.207468309773", "91.4801821161283");
    checkPixels({{400, 321, kBlack}});

    // The trap is now set in the acceptor field before going back. Each field must keep its own
    // text through the switch, although both occupy the same place.
    setText("Edit6", "xyz");
    choose("RadioButton3");
    QVERIFY(shown("Label6") && shown("Edit4"));
    QVERIFY(!shown("Label10") && !shown("Edit6"));
    QCOMPARE(text("Edit4"), QString("abc"));
    QCOMPARE(text("Edit6"), QString("xyz"));

    // Now the shown field holds the bad text. The conversion fails before any result is written,
    // so the values of the p-type Run remain.
    click("Button1");
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    QCOMPARE(dialogs.boxes[0].kind, QString("error"));
    QCOMPARE(dialogs.boxes[0].text, QString("'abc' は浮動小数点数ではありません."));
    checkResults("279.750022174024", "114.207468309773", "91.4801821161283");

    // Clicking the checked type again changes nothing.
    choose("RadioButton3");
    QVERIFY(shown("Edit4") && !shown("Edit6"));
}

void SchottkyWindowTest::old_diagram_stays_when_the_type_changes()
{
    // Neither a change of type nor a new Run erases the surface. The bands of the two types lie at
    // different heights at x = 400, so both pictures can be probed side by side.
    click("Button1");
    choose("RadioButton4");
    checkPixels({{400, 129, kBlack}, {400, 104, kRed}});
    click("Button1");
    // Both types' pictures stand on the surface.
    checkPixels({{400, 129, kBlack}, {400, 104, kRed}, {400, 321, kBlack}, {400, 346, kRed}});
}

void SchottkyWindowTest::details_and_legend()
{
    // This Run takes place with the legend up, so its lines are clipped at y = 392. Hiding the
    // legend afterwards does not bring back the part that was never painted.
    click("Button1");
    click("Button3");
    QVERIFY(!shown("Panel5") && !shown("Button3"));
    QVERIFY(shown("Button5"));
    // Results in view; the uncovered strip is bare: the lines stopped at 391.
    QCOMPARE(topControlAt(control<QWidget>("Edit8"))->objectName(), QString("Panel4"));
    checkPixels({{355, 389, kBlack}, {355, 395, kWhite}, {322, 398, kWhite}});

    // A Run with the legend hidden reaches down to y = 399, above Panel4.
    click("Button1");
    // The dots continue at 395 and 398, which are 50 + 3 * 115 and 50 + 3 * 116. The next one
    // would be at 401, but Panel4 begins at y = 400 and clips it.
    checkPixels({{355, 395, kBlack}, {355, 398, kBlack}, {322, 398, kRed}, {355, 401, kWhite}});

    click("Button5");
    QVERIFY(shown("Panel5") && shown("Button3"));
    QVERIFY(!shown("Button5"));
    QCOMPARE(topControlAt(control<QWidget>("Edit8"))->objectName(), QString("Panel5"));
}

void SchottkyWindowTest::clear_leaves_inputs_and_what_lies_right_of_599()
{
    // x = 303 puts the biased edge line at x = 603.
    setText("Edit5", "-17.1");
    click("Button1");
    QVERIFY(dialogs.boxes.empty());
    checkResults("279.750022174024", "1519.43154164241", "6.87607155285633");
    QCOMPARE(form->calculation().WidthPx, 303);
    checkPixels({{603, 50, kBlue}, {355, 50, kBlack}});

    click("Button2");
    for (const char* result : kResultFields)
        QVERIFY(text(result).isEmpty());
    QCOMPARE(text("Edit5"), QString("-17.1"));
    QCOMPARE(text("Edit4"), QString("1e16"));
    QVERIFY(control<QRadioButton>("RadioButton3")->isChecked());
    // Clear changes the pen to white and leaves it so; the style is still the dotted one that a
    // Run ends with.
    QCOMPARE(form->canvas().penColor(), kav::colors::White);
    QCOMPARE(form->canvas().penStyle(), kav::PenStyle::Dot);
    checkPixels({{603, 50, kBlue}, {603, 53, kBlue}, {355, 50, kWhite}, {300, 200, kWhite}, {599, 50, kWhite}});
    const QImage& image = form->canvas().image();
    // Checks the full height for x = 0 to 599, beyond the few probes above. The columns from 600
    // on are left out because the blue edge line at 603 survives.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 600; ++x)
            if (image.pixel(x, y) != kWhite.rgb())
                QFAIL(qPrintable(QString("pixel (%1, %2) not cleared").arg(x).arg(y)));
}

void SchottkyWindowTest::refused_run_leaves_results_and_picture()
{
    click("Button1");
    // The copy shares its data with the canvas image until one of them is painted on, when Qt
    // separates them. It therefore stays a snapshot of the picture before the second Run.
    const QImage before = form->canvas().image();
    // A voltage equal to the diffusion potential of 0.6 leaves no barrier: 0.6 - 0.6 = 0. The bad
    // density text shows the order of the steps: one "cannot_compute" box and no conversion error
    // means the voltage is refused before the density is read.
    setText("Edit5", "0.6");
    setText("Edit4", "not read");
    click("Button1");
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    QCOMPARE(dialogs.boxes[0].kind, QString("cannot_compute"));
    QCOMPARE(dialogs.boxes[0].owner, form.get());
    checkResults("279.750022174024", "114.207468309773", "91.4801821161283");
    QVERIFY(form->canvas().image() == before);
    // Red is the colour the first Run ended with, so the refused one did not touch the pen either.
    QCOMPARE(form->canvas().penColor(), kav::colors::Red);
}

void SchottkyWindowTest::failed_run_keeps_what_was_done()
{
    // p-type with a zero density: the reference frame is drawn, then the
    // division fails before Edit7 is written.
    choose("RadioButton4");
    setText("Edit6", "0");
    click("Button1");
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    QCOMPARE(dialogs.boxes[0].text, QString("0 による浮動小数点数除算."));
    for (const char* result : kResultFields)
        QVERIFY(text(result).isEmpty());
    // The first two points belong to the frame, the metal's Fermi level and the interface. The
    // third would be the band at equilibrium, which needs the width that could not be computed.
    checkPixels({{250, 300, kBlack}, {300, 250, kBlack}, {400, 321, kWhite}});

    // The next Run starts clean.
    setText("Edit6", "1e16");
    // The recorded boxes add up within a test, so a count still at 1 means that this Run raised no
    // new one.
    click("Button1");
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    checkResults("279.750022174024", "114.207468309773", "91.4801821161283");
}

// Supplies main with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SchottkyWindowTest)
#include "schottky_window_test.moc"
