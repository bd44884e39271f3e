// What a user sees in both analysis windows and the About box, table-driven
// over the windows: result fields, labels, group-box titles, the diagram's
// texts under a dark theme, icons, the commands each window announces, and
// a Run under a locale whose decimal separator is a comma.

#include "app/Application.h"
#include "app/Globals.h"
#include "app/ProgramWindows.h"
#include "app/TAboutBox.h"
#include "app/TForm3.h"
#include "gui/WindowLook.h"
#include "pn/TForm1.h"
#include "schottky/TForm2.h"
#include "tests/gui/AnalysisWindowFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>

#include <functional>
#include <memory>

using namespace fixture;

namespace {

std::unique_ptr<AnalysisWindow> makeWindow(const QString& which)
{
    if (which == "pn")
        return std::make_unique<TForm1>();
    return std::make_unique<TForm2>();
}

// The field as the user sees it.
QImage look(QLineEdit* edit)
{
    return edit->grab().toImage();
}

} // namespace

Q_DECLARE_METATYPE(NotesPage)

class AnalysisWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void results_show_their_first_character_data();
    void results_show_their_first_character();
    void labels_as_wide_as_their_text_left_edge_kept_data();
    void labels_as_wide_as_their_text_left_edge_kept();
    void group_box_titles_end_above_the_first_control_data();
    void group_box_titles_end_above_the_first_control();
    void diagram_texts_black_under_a_dark_theme_data();
    void diagram_texts_black_under_a_dark_theme();
    void every_window_has_the_program_icon();
    void commands_are_announced_as_signals_data();
    void commands_are_announced_as_signals();
    void decimal_comma_locale_runs_the_defaults();

private:
    RecordingDialogs dialogs;
};

void AnalysisWindowsTest::initTestCase()
{
    installFontSubstitution();
    Dialogs::setInstance(&dialogs);
}

void AnalysisWindowsTest::cleanupTestCase()
{
    Dialogs::setInstance(nullptr);
}

void AnalysisWindowsTest::init()
{
    kav::setDecimalSeparator('.');
    dialogs.boxes.clear();
}

void AnalysisWindowsTest::cleanup()
{
    QVERIFY(dialogs.boxes.empty());
}

void AnalysisWindowsTest::results_show_their_first_character_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pn, p-side width") << "pn" << "0.1" << "Edit10" << "0.884205253396256";
    QTest::newRow("pn, p-side width biased") << "pn" << "0.1" << "Edit12" << "0.360975283118188";
    QTest::newRow("pn, tiny capacitance") << "pn" << "1e-30" << "Edit9" << "2.89141201777669E-28";
    QTest::newRow("Schottky, tiny capacitance") << "schottky" << "1e-30" << "Edit9" << "9.14801821161283E-28";
}

// A text wider than its field is shown from its first character, as if the
// field had been scrolled to its start. (After Details the pn window's focus
// passes from the hidden Details button to Edit10, whose text Qt then
// selects whole.)
void AnalysisWindowsTest::results_show_their_first_character()
{
    QFETCH(QString, window);
    QFETCH(QString, area);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    auto form = makeWindow(window);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->findChild<QLineEdit*>("Edit1")->setText(area);
    QTest::mouseClick(form->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QPushButton*>("Button3"), Qt::LeftButton);
    // No blinking text cursor in the pictures.
    form->findChild<QPushButton*>("Button1")->setFocus();
    auto* edit = form->findChild<QLineEdit*>(field);
    QCOMPARE(edit->text(), expected);
    QVERIFY(edit->fontMetrics().horizontalAdvance(expected) > edit->contentsRect().width() - 4);

    const QImage shown = look(edit);
    edit->end(false);
    const QImage atEnd = look(edit);
    edit->home(false);
    QVERIFY(atEnd != shown);
    QCOMPARE(look(edit), shown);
}

void AnalysisWindowsTest::labels_as_wide_as_their_text_left_edge_kept_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("pn nm") << "pn" << "Label21" << QPoint(144, 112);
    QTest::newRow("pn nm biased") << "pn" << "Label26" << QPoint(336, 48);
    QTest::newRow("pn pF") << "pn" << "Label27" << QPoint(344, 88);
    QTest::newRow("pn legend") << "pn" << "Label31" << QPoint(9, 105);
    QTest::newRow("Schottky nm") << "schottky" << "Label17" << QPoint(144, 120);
    QTest::newRow("Schottky pF") << "schottky" << "Label19" << QPoint(216, 56);
    QTest::newRow("About version") << "about" << "Version" << QPoint(88, 40);
    QTest::newRow("About maker") << "about" << "Label1" << QPoint(8, 112);
}

// Every label of the window is at least as wide as its text in the font it
// is drawn with; the sample's left edge is where the layout puts it. The
// About box fits its labels when it is made; an analysis window, which may
// stay hidden, when it is first shown.
void AnalysisWindowsTest::labels_as_wide_as_their_text_left_edge_kept()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QPoint, place);
    std::unique_ptr<QWidget> w;
    if (window == "about") {
        w = std::make_unique<TAboutBox>();
    } else {
        w = makeWindow(window);
        w->show();
    }
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (l->text().isEmpty())
            continue;
        const int needed = QFontMetrics(l->font()).horizontalAdvance(l->text());
        if (l->width() < needed)
            QFAIL(qPrintable(QString("%1 \"%2\" is %3 px wide, its text %4 px")
                                 .arg(l->objectName(), l->text()).arg(l->width()).arg(needed)));
        QCOMPARE(l->height(), 12);
    }
    QCOMPARE(w->findChild<QLabel*>(label)->pos(), place);
}

void AnalysisWindowsTest::group_box_titles_end_above_the_first_control_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QRect>("place");
    QTest::newRow("pn diode type") << "pn" << "GroupBox1" << "RadioButton1" << QRect(8, 24, 113, 17);
    QTest::newRow("Schottky diode type") << "schottky" << "GroupBox1" << "RadioButton1" << QRect(8, 24, 113, 17);
    QTest::newRow("Schottky semiconductor type") << "schottky" << "GroupBox2" << "RadioButton3" << QRect(8, 16, 113, 17);
}

// The title and the frame line under it end above the group's first
// control, which keeps its place.
void AnalysisWindowsTest::group_box_titles_end_above_the_first_control()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, first);
    QFETCH(QRect, place);
    auto form = makeWindow(window);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* group = form->findChild<QGroupBox*>(box);
    auto* button = form->findChild<QRadioButton*>(first);
    QCOMPARE(button->geometry(), place);

    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    QVERIFY2(title.bottom() < place.top(), qPrintable(QString("title ends at row %1").arg(title.bottom())));
    QVERIFY(group->contentsRect().top() <= place.top());

    // The frame's top line, right of the title: the first row that differs
    // from the group's background.
    const QImage image = group->grab().toImage();
    const int x = group->width() - 12;
    const QRgb background = image.pixel(x, group->height() / 2);
    int line = 0;
    while (line < image.height() && image.pixel(x, line) == background)
        ++line;
    QVERIFY2(line < place.top(), qPrintable(QString("frame line at row %1").arg(line)));
}

void AnalysisWindowsTest::diagram_texts_black_under_a_dark_theme_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QRect>("text");
    QTest::newRow("pn: P型半導体") << "pn" << QRect(240, 30, 50, 13);
    QTest::newRow("Schottky: 金属") << "schottky" << QRect(250, 30, 24, 13);
}

// Under a dark palette (light window text) the diagram's texts are still
// black on the drawing surface's background.
void AnalysisWindowsTest::diagram_texts_black_under_a_dark_theme()
{
    QFETCH(QString, window);
    QFETCH(QRect, text);
    const QPalette original = QApplication::palette();
    QPalette theme(QColor(53, 53, 53));
    theme.setColor(QPalette::WindowText, Qt::white);
    theme.setColor(QPalette::Text, Qt::white);
    theme.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(theme);
    auto form = makeWindow(window);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(form->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    const QImage image = form->canvas().image();
    QApplication::setPalette(original);

    // Glyphs are antialiased: their cores are dark.
    int dark = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    QVERIFY2(dark > 10, qPrintable(QString("%1 dark pixels").arg(dark)));
    QCOMPARE(image.pixel(text.right() + 40, 300), kWhite.rgb());
}

void AnalysisWindowsTest::every_window_has_the_program_icon()
{
    ProgramWindows windows;
    const QImage icon = programIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(icon, AboutBox->ui.ProgramIcon->pixmap().toImage().convertToFormat(icon.format()));
    for (QWidget* w : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2), static_cast<QWidget*>(AboutBox),
                       static_cast<QWidget*>(Form3)}) {
        QVERIFY2(!w->windowIcon().isNull(), qPrintable(w->objectName()));
        QCOMPARE(w->windowIcon().pixmap(32, 32).toImage(), icon);
    }
}

void AnalysisWindowsTest::commands_are_announced_as_signals_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<int>("page");
    for (const char* w : {"pn", "schottky"}) {
        QTest::addRow("%s: other diode type", w) << w << (QString(w) == "pn" ? "RadioButton2" : "RadioButton1")
                                                 << "switch" << -1;
        QTest::addRow("%s: Exit button", w) << w << "Button4" << "exit" << -1;
        QTest::addRow("%s: Exit menu", w) << w << "Exit1" << "exit" << -1;
        QTest::addRow("%s: About", w) << w << "About1" << "about" << -1;
        QTest::addRow("%s: usage", w) << w << "Tutorial1" << "notes" << int(NotesPage::Usage);
        QTest::addRow("%s: update history", w) << w << "N2" << "notes" << int(NotesPage::History);
        QTest::addRow("%s: terms", w) << w << "N3" << "notes" << int(NotesPage::Terms);
    }
}

// A window on its own announces each shared command once, and nothing else.
void AnalysisWindowsTest::commands_are_announced_as_signals()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, announced);
    QFETCH(int, page);
    auto form = makeWindow(window);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QSignalSpy switches(form.get(), &AnalysisWindow::diodeTypeSwitchRequested);
    QSignalSpy exits(form.get(), &AnalysisWindow::exitRequested);
    QSignalSpy abouts(form.get(), &AnalysisWindow::aboutRequested);
    QSignalSpy notes(form.get(), &AnalysisWindow::notesRequested);
    if (auto* action = form->findChild<QAction*>(control))
        action->trigger();
    else if (auto* radio = form->findChild<QRadioButton*>(control))
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, 8));
    else
        QTest::mouseClick(form->findChild<QPushButton*>(control), Qt::LeftButton);
    QCOMPARE(switches.count(), int(announced == "switch"));
    QCOMPARE(exits.count(), int(announced == "exit"));
    QCOMPARE(abouts.count(), int(announced == "about"));
    QCOMPARE(notes.count(), int(announced == "notes"));
    if (page >= 0)
        QCOMPARE(notes.at(0).at(0).value<NotesPage>(), NotesPage(page));
    QVERIFY(form->isVisible());
}

// Started under a locale with a decimal comma (this case runs as its own
// test with LC_ALL=de_DE.UTF-8), the untouched defaults, written with full
// stops, compute in both windows and the results show the comma.
void AnalysisWindowsTest::decimal_comma_locale_runs_the_defaults()
{
    if (QLocale::system().decimalPoint() != QStringLiteral(","))
        QSKIP("needs a locale with a decimal comma (LC_ALL=de_DE.UTF-8)");
    initialiseProgram();
    ProgramWindows windows;
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QTest::mouseClick(Form1->ui.Button1, Qt::LeftButton);
    QCOMPARE(Form1->ui.Edit7->text(), QString("885,089458649652"));
    QCOMPARE(Form1->ui.Edit9->text(), QString("28,9141201777669"));
    QCOMPARE(Form1->ui.Edit10->text(), QString("0,884205253396256"));
    QTest::mouseClick(Form1->ui.RadioButton2, Qt::LeftButton, {}, QPoint(6, 8));
    QVERIFY(Form2->isVisible());
    QTest::mouseClick(Form2->ui.Button1, Qt::LeftButton);
    QCOMPARE(Form2->ui.Edit7->text(), QString("279,750022174024"));
    QCOMPARE(Form2->ui.Edit9->text(), QString("91,4801821161283"));
    kav::setDecimalSeparator('.');
}

QTEST_MAIN(AnalysisWindowsTest)
#include "analysis_windows_test.moc"
