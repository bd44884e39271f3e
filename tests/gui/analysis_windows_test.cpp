// What a user sees in both analysis windows and the About box, table-driven
// over the windows: result fields, labels, group-box titles, the diagram's
// texts under a dark theme, icons, the commands each window announces, the
// diagram area's context menu (saving the diagram, copying the results), and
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
#include "tests/gui/RenderedSvg.h"
#include "tests/gui/SavedPicture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTextLayout>

#include <climits>
#include <functional>
#include <memory>

using namespace fixture;

namespace {

// Every name except "pn" gives the Schottky window. The window comes back unshown and owned by the
// caller, so a test can change the palette or the separator first and decide itself when the show
// event happens.
std::unique_ptr<AnalysisWindow> makeWindow(const QString& which)
{
    if (which == "pn")
        return std::make_unique<TForm1>();
    return std::make_unique<TForm2>();
}

// The field as the user sees it.
QImage look(QLineEdit* edit)
{
    // grab() paints the whole widget, frame and text cursor included. Two pictures of one field
    // can therefore be compared only while the field lacks the focus, since a blinking cursor
    // would make them differ.
    return edit->grab().toImage();
}

// Gives null when the window is not exposed in time. QVERIFY cannot be used here, because on
// failure it returns without a value, so each caller checks the pointer with its own QVERIFY.
std::unique_ptr<AnalysisWindow> openWindow(const QString& which)
{
    auto form = makeWindow(which);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

// The click is delivered synchronously: when this returns, the button's handler has finished, the
// fields and the diagram can be read, and an error box, if one was raised, is already in
// dialogs.boxes.
void run(AnalysisWindow& form)
{
    QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
}

// A right click at `at` in the client area, given to the control there as
// the platform gives it; Qt passes it on to the parents the control leaves
// it to.
// Whether the characters of `text` outside [from, to) - the program's own
// words around what the user gave - stand left to right in their order when
// Qt lays the text out as one line, the paragraph's direction either set to
// left to right or taken from the text.
bool ownWordsInOrder(const QString& text, int from, int to)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::LayoutDirectionAuto}) {
        QTextLayout layout(text, QApplication::font());
        QTextOption option;
        option.setTextDirection(direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(100000);
        layout.endLayout();
        qreal last = -1;
        for (int i = 0; i < text.size(); ++i) {
            if (i >= from && i < to)
                continue;
            const qreal x = line.cursorToX(i);
            if (x <= last)
                return false;
            last = x;
        }
    }
    return true;
}

// A right click at `at` in the client area, given to the control there as
// the platform gives it; Qt passes it on to the parents the control leaves
// it to.
void rightClick(AnalysisWindow& form, QPoint at)
{
    QWidget* client = form.centralWidget();
    // childAt() passes over hidden children and gives null where only the client area lies. The
    // same point can thus hit the legend in one test row and the panel that replaces it in
    // another.
    QWidget* target = client->childAt(at);
    if (!target)
        target = client;
    // The event carries the point twice: in the target's own coordinates, which a handler uses to
    // see what was hit, and in screen coordinates, where a menu is placed. Both come from the one
    // client-area point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(client, at), client->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

} // namespace

// Lets a QVariant hold a NotesPage, which the signal spy needs to record the argument of
// notesRequested and the test to read it back with value<NotesPage>(). The macro specialises a
// template of Qt's, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(NotesPage)

class AnalysisWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these four slots by name: the first two run once around the whole class,
    // init() and cleanup() around each row of each test. A slot ending in _data fills the table
    // for the test of the same name without the suffix.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void results_show_their_whole_text_data();
    void results_show_their_whole_text();
    void labels_as_wide_as_their_text_left_edge_kept_data();
    void labels_as_wide_as_their_text_left_edge_kept();
    void group_box_titles_end_above_the_first_control_data();
    void group_box_titles_end_above_the_first_control();
    void diagram_texts_black_under_a_dark_theme_data();
    void diagram_texts_black_under_a_dark_theme();
    void every_window_has_the_program_icon();
    void menu_items_data();
    void menu_items();
    void commands_are_announced_as_signals_data();
    void commands_are_announced_as_signals();
    void context_menu_only_on_the_diagram_area_data();
    void context_menu_only_on_the_diagram_area();
    void save_picture_writes_the_kept_diagram_data();
    void save_picture_writes_the_kept_diagram();
    void save_picture_holds_the_whole_drawing_data();
    void save_picture_holds_the_whole_drawing();
    void save_picture_with_a_caption();
    void caption_shows_typed_control_characters_by_their_pictures();
    void save_picture_failures_are_reported_data();
    void save_picture_failures_are_reported();
    void error_box_keeps_the_programs_words_in_order_data();
    void error_box_keeps_the_programs_words_in_order();
    void copy_results_as_label_value_unit_lines_data();
    void copy_results_as_label_value_unit_lines();
    void copy_pairs_the_last_runs_inputs_with_its_results_data();
    void copy_pairs_the_last_runs_inputs_with_its_results();
    void decimal_comma_locale_runs_the_defaults();

private:
    // One recorder serves all the tests. Dialogs keeps a pointer to it from initTestCase() to
    // cleanupTestCase(), so it has to be a member and not a local of either.
    RecordingDialogs dialogs;
    // Shared by all tests and removed with the test object. Files saved by earlier rows are still
    // there later, which is why the failure test compares two listings instead of expecting an
    // empty folder.
    QTemporaryDir folder;
};

// Both settings have to be in place before the first window is made: the fonts because label and
// field widths are measured with them, the recorder because a real modal box would stop the run.
void AnalysisWindowsTest::initTestCase()
{
    installFontSubstitution();
    Dialogs::setInstance(&dialogs);
}

void AnalysisWindowsTest::cleanupTestCase()
{
    // The registered object is a member of this test class, so the pointer is withdrawn before the
    // member is destroyed.
    Dialogs::setInstance(nullptr);
}

void AnalysisWindowsTest::init()
{
    // The separator is shared by the whole program and the decimal comma test changes it. Setting
    // it before each row keeps expected texts such as "885.089458649652" valid, also after a test
    // that ended early.
    kav::setDecimalSeparator('.');
    dialogs.boxes.clear();
}

void AnalysisWindowsTest::cleanup()
{
    // A box that a test did not expect fails its row here. A test that does expect boxes must
    // therefore check them and then clear the list itself.
    QVERIFY(dialogs.boxes.empty());
}

void AnalysisWindowsTest::results_show_their_whole_text_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("area");  // typed into Edit1 before the Run
    QTest::addColumn<QString>("field"); // a result field, or every one
    QTest::addColumn<QString>("shown"); // a text written into the field after the Run; empty: the Run's
    QTest::newRow("pn, defaults, every field") << "pn"
                                               << "0.1"
                                               << "*"
                                               << "";
    QTest::newRow("Schottky, defaults, every field") << "schottky"
                                                     << "0.1"
                                                     << "*"
                                                     << "";
    QTest::newRow("pn, area 1e-30, every field") << "pn"
                                                 << "1e-30"
                                                 << "*"
                                                 << "";
    QTest::newRow("Schottky, area 1e-30, every field") << "schottky"
                                                       << "1e-30"
                                                       << "*"
                                                       << "";
    // The longest text the number display makes, in the narrowest and the
    // widest result field.
    QTest::newRow("pn, longest text, width") << "pn"
                                             << "0.1"
                                             << "Edit12"
                                             << "-1.23456789012345E-308";
    // In the pn window Edit9 is 129 px wide, while the other result fields measure 121 px. The
    // text has 22 characters: a sign, 15 significant digits with their point, and a three-digit
    // exponent.
    QTest::newRow("pn, longest text, capacitance") << "pn"
                                                   << "0.1"
                                                   << "Edit9"
                                                   << "-1.23456789012345E-308";
    QTest::newRow("Schottky, longest text") << "schottky"
                                            << "0.1"
                                            << "Edit8"
                                            << "-1.23456789012345E-308";
    // Texts of at most four characters, such as this one and "-INF", also go through the font
    // check at the end of the test.
    QTest::newRow("pn, NAN") << "pn"
                             << "0.1"
                             << "Edit7"
                             << "NAN";
    QTest::newRow("Schottky, -INF") << "schottky"
                                    << "0.1"
                                    << "Edit9"
                                    << "-INF";
}

// Every result the Run can produce is visible whole in its field, which
// keeps its designed width: the view from its first character is the view
// from its last (the field has nothing to scroll), and the ink of the text
// lies inside the field. A text that fits in the window font keeps it.
void AnalysisWindowsTest::results_show_their_whole_text()
{
    // The area is typed before the Run and the optional text is written after it, so the test
    // covers both texts the Run makes and texts it is hard to make a Run produce. Each chosen
    // field is then judged from pictures of itself, not from its font metrics.
    QFETCH(QString, window);
    QFETCH(QString, area);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    auto form = openWindow(window);
    QVERIFY(form);
    form->findChild<QLineEdit*>("Edit1")->setText(area);
    run(*form);
    // Button3 hides the legend, which brings the results panel into view in its place, so the
    // fields are pictured in the state in which a user reads them.
    QTest::mouseClick(form->findChild<QPushButton*>("Button3"), Qt::LeftButton);
    // No blinking text cursor in the pictures.
    form->findChild<QPushButton*>("Button1")->setFocus();
    // The two windows do not have the same result fields: findChild() gives null for a name the
    // window lacks and the loop skips it. A row naming a field that does not exist leaves the list
    // empty and fails below, instead of passing with nothing checked.
    QList<QLineEdit*> fields;
    for (const char* name : {"Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13"})
        if (auto* f = form->findChild<QLineEdit*>(name); f && (field == "*" || field == name))
            fields << f;
    QVERIFY(!fields.isEmpty());
    for (QLineEdit* edit : fields) {
        if (!shown.isEmpty())
            edit->setText(shown);
        // Built after the optional text is set, so a failure message quotes what the field really
        // holds at that moment.
        const QString what = edit->objectName() + " \"" + edit->text() + "\"";
        QVERIFY2(!edit->text().isEmpty(), qPrintable(what));
        // The condition covers both comparisons: 129 is expected only for Edit9 of the pn window,
        // and 121 for Edit9 of the Schottky window and for the rest. A field widened to make its
        // text fit fails here.
        QCOMPARE(edit->width(), edit->objectName() == "Edit9" && window == "pn" ? 129 : 121);

        // Moving the cursor to either end makes a line edit scroll until that end is visible.
        // Identical pictures mean that both ends are visible at once. The last home() leaves the
        // field as it was for the ink check, which uses the first picture.
        edit->home(false);
        const QImage atStart = look(edit);
        edit->end(false);
        const QImage atEnd = look(edit);
        edit->home(false);
        QVERIFY2(atStart == atEnd, qPrintable(what + " scrolls"));

        // The ink: dark pixels on the field's light base, inside the frame.
        const QRect inside = edit->rect().adjusted(3, 3, -3, -3);
        // These starting values make a field without ink fail: right stays -1 and left stays
        // INT_MAX, so right > left is false. At least two different columns must hold dark pixels.
        int left = INT_MAX, right = -1;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (qGray(atStart.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY2(right > left, qPrintable(what + ": no text"));
        // For a 121 px field the columns run from 0 to 120 and inside ends at 117, so the last ink
        // may be in column 115 at most; for the 129 px field it is 123. Ink closer to the frame
        // counts as cut off.
        QVERIFY2(right < inside.right() - 1, qPrintable(what + QString(": ink up to column %1").arg(right)));
        // Short texts such as "NAN" have to stay in the window's own font; a longer one may be
        // drawn in another font to fit.
        if (edit->text().size() <= 4)
            QCOMPARE(edit->font(), form->font());
    }
}

void AnalysisWindowsTest::labels_as_wide_as_their_text_left_edge_kept_data()
{
    // One sample label for each row, while the test measures every label of that window. The place
    // is the label's pos(), which counts from its parent widget: two labels in different panels
    // may have like coordinates and lie far apart.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("pn nm") << "pn"
                           << "Label21" << QPoint(144, 112);
    QTest::newRow("pn nm biased") << "pn"
                                  << "Label26" << QPoint(336, 48);
    QTest::newRow("pn pF") << "pn"
                           << "Label27" << QPoint(344, 88);
    QTest::newRow("pn legend") << "pn"
                               << "Label31" << QPoint(9, 105);
    QTest::newRow("Schottky nm") << "schottky"
                                 << "Label17" << QPoint(144, 120);
    QTest::newRow("Schottky pF") << "schottky"
                                 << "Label19" << QPoint(216, 56);
    QTest::newRow("About version") << "about"
                                   << "Version" << QPoint(88, 40);
    QTest::newRow("About maker") << "about"
                                 << "Label1" << QPoint(8, 112);
}

// Every label of the window is at least as wide as its text in the font it
// is drawn with; the sample's left edge is where the layout puts it. Every
// window, which may stay hidden, fits its labels when it is first shown.
void AnalysisWindowsTest::labels_as_wide_as_their_text_left_edge_kept()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QPoint, place);
    // Held as a plain QWidget so that the About box and the analysis windows go through the same
    // checks.
    std::unique_ptr<QWidget> w;
    if (window == "about")
        w = std::make_unique<TAboutBox>();
    else
        w = makeWindow(window);
    // There is no wait for exposure: the show event is handled inside show(), so the labels must
    // have been fitted by the time it returns.
    w->show();
    // findChildren() also returns labels in hidden panels, so text that appears only after a
    // button press is measured too. Each label is measured in its own font, since a label need not
    // use the window's.
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (l->text().isEmpty())
            continue;
        const int needed = QFontMetrics(l->font()).horizontalAdvance(l->text());
        if (l->width() < needed)
            QFAIL(qPrintable(QString("%1 \"%2\" is %3 px wide, its text %4 px")
                                 .arg(l->objectName(), l->text())
                                 .arg(l->width())
                                 .arg(needed)));
        // Only the width may grow to fit the text; the height stays at the 12 px of the layout.
        QCOMPARE(l->height(), 12);
    }
    // Growing has to happen to the right. A label that was re-centred or right-aligned while being
    // widened would have moved from this point.
    QCOMPARE(w->findChild<QLabel*>(label)->pos(), place);
}

void AnalysisWindowsTest::group_box_titles_end_above_the_first_control_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("first");
    // The place is given in the group box's own coordinates, so its top is also the number of rows
    // available for the title and the frame line.
    QTest::addColumn<QRect>("place");
    QTest::newRow("pn diode type") << "pn"
                                   << "GroupBox1"
                                   << "RadioButton1" << QRect(8, 24, 113, 17);
    QTest::newRow("Schottky diode type") << "schottky"
                                         << "GroupBox1"
                                         << "RadioButton1" << QRect(8, 24, 113, 17);
    QTest::newRow("Schottky semiconductor type") << "schottky"
                                                 << "GroupBox2"
                                                 << "RadioButton3" << QRect(8, 16, 113, 17);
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

    // The option is filled by hand because QGroupBox's own initStyleOption() is protected. Without
    // the text and the label flag the style could not work out where the title lies.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    // With a first control at row 24 the title may reach down to row 23, and in GroupBox2, where
    // the control starts at row 16, to row 15. QRect::bottom() is the last row inside the
    // rectangle, hence the strict comparison.
    QVERIFY2(title.bottom() < place.top(), qPrintable(QString("title ends at row %1").arg(title.bottom())));
    QVERIFY(group->contentsRect().top() <= place.top());

    // The frame's top line, right of the title: the first row that differs
    // from the group's background.
    const QImage image = group->grab().toImage();
    // A column near the right edge lies beyond the title, which would otherwise be met before the
    // line, and short of the frame's corner. The background colour is sampled in the same column
    // at half height, so that pixel has to be free of any control.
    const int x = group->width() - 12;
    const QRgb background = image.pixel(x, group->height() / 2);
    // The bound is tested before the pixel is read. If the column has no line at all, the loop
    // ends at the image's height, which is below the control's top row, and the check fails as it
    // should.
    int line = 0;
    while (line < image.height() && image.pixel(x, line) == background)
        ++line;
    QVERIFY2(line < place.top(), qPrintable(QString("frame line at row %1").arg(line)));
}

void AnalysisWindowsTest::diagram_texts_black_under_a_dark_theme_data()
{
    QTest::addColumn<QString>("window");
    // Rectangles in the diagram image's coordinates, each around the place where the named text is
    // drawn. A text moved elsewhere in the diagram needs its rectangle changed here.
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
    // The dark palette has to be set before the window is made, so that its widgets and its first
    // painting take their colours from it.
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
    // The picture is taken and the application's palette put back before the pixel checks. Those
    // return from the function when they fail, and later tests would then run under the dark
    // theme.
    const QImage image = form->canvas().image();
    QApplication::setPalette(original);

    // Glyphs are antialiased: their cores are dark.
    int dark = 0;
    // White text on the white surface would leave no pixel below the limit, and so would a text
    // that is not drawn. More than ten are asked for, so a few stray dark pixels are not enough.
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    QVERIFY2(dark > 10, qPrintable(QString("%1 dark pixels").arg(dark)));
    // A point well away from the text, at (329, 300) for pn and (313, 300) for Schottky: the
    // surface itself has to stay white and must not take the theme's dark background.
    QCOMPARE(image.pixel(text.right() + 40, 300), kWhite.rgb());
}

void AnalysisWindowsTest::every_window_has_the_program_icon()
{
    // Not used by name again, but it has to exist while Form1, Form2, AboutBox and Form3 are read
    // below.
    ProgramWindows windows;
    const QImage icon = programIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    // Images of different formats compare unequal even when they look the same, so the About box's
    // picture is first converted to the icon's format.
    QCOMPARE(icon, AboutBox->ui.ProgramIcon->pixmap().toImage().convertToFormat(icon.format()));
    // The casts give the list one element type; the four globals point to different window
    // classes.
    for (QWidget* w : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2), static_cast<QWidget*>(AboutBox),
                       static_cast<QWidget*>(Form3)}) {
        QVERIFY2(!w->windowIcon().isNull(), qPrintable(w->objectName()));
        QCOMPARE(w->windowIcon().pixmap(32, 32).toImage(), icon);
    }
}

void AnalysisWindowsTest::menu_items_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("pn") << "pn";
    QTest::newRow("Schottky") << "schottky";
}

// Both windows carry the same main menu: each item by its object name and
// text, a submenu by its own name.
void AnalysisWindowsTest::menu_items()
{
    QFETCH(QString, window);
    auto form = makeWindow(window);
    // The window is never shown: the menus have to be complete once the constructor has run.
    auto* bar = form->menuBar();
    QCOMPARE(bar->objectName(), QString("MainMenu1"));
    QStringList top;
    for (QAction* a : bar->actions())
        top << a->text();
    QCOMPARE(top, (QStringList{"ファイル(&F)", "ヘルプ(&H)"}));
    // Writes an entry as "name:text". For an entry that opens a submenu the name is the submenu's,
    // as in "N1:その他", which is also the name used below to look inside it. The order of the
    // entries is part of the comparison.
    auto texts = [&form](const char* menu) {
        QStringList list;
        for (QAction* a : form->findChild<QMenu*>(menu)->actions())
            list << (a->menu() ? a->menu()->objectName() : a->objectName()) + ":" + a->text();
        return list;
    };
    QCOMPARE(texts("File1"), (QStringList{"Exit1:終了(&X)"}));
    QCOMPARE(texts("Help1"), (QStringList{"Tutorial1:使い方", "About1:バージョン情報", "N1:その他"}));
    QCOMPARE(texts("N1"), (QStringList{"N2:更新履歴", "N3:著作権等"}));
}

void AnalysisWindowsTest::commands_are_announced_as_signals_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<int>("page");
    // Each window gets the radio button of the other type, so the click always asks for a change:
    // RadioButton2 in the pn window, RadioButton1 in the Schottky window. A page of -1 means that
    // the command carries no page to compare.
    for (const char* w : {"pn", "schottky"}) {
        QTest::addRow("%s: other diode type", w)
            << w << (QString(w) == "pn" ? "RadioButton2" : "RadioButton1") << "switch" << -1;
        QTest::addRow("%s: Exit button", w) << w << "Button4"
                                            << "exit" << -1;
        QTest::addRow("%s: Exit menu", w) << w << "Exit1"
                                          << "exit" << -1;
        QTest::addRow("%s: About", w) << w << "About1"
                                      << "about" << -1;
        QTest::addRow("%s: usage", w) << w << "Tutorial1"
                                      << "notes" << int(NotesPage::Usage);
        QTest::addRow("%s: update history", w) << w << "N2"
                                               << "notes" << int(NotesPage::History);
        QTest::addRow("%s: terms", w) << w << "N3"
                                      << "notes" << int(NotesPage::Terms);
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
    // The spies are attached after the window is shown, so signals sent while it was being built
    // or exposed are not counted.
    QSignalSpy switches(form.get(), &AnalysisWindow::diodeTypeSwitchRequested);
    QSignalSpy exits(form.get(), &AnalysisWindow::exitRequested);
    QSignalSpy abouts(form.get(), &AnalysisWindow::aboutRequested);
    QSignalSpy notes(form.get(), &AnalysisWindow::notesRequested);
    // The name alone decides how the command is given: an action is triggered, a radio button
    // clicked near its left edge, anything else clicked as a push button. The point (6, 8) lies on
    // the round indicator; the default, the widget's centre, may fall right of a short text, where
    // a radio button does not react.
    if (auto* action = form->findChild<QAction*>(control))
        action->trigger();
    else if (auto* radio = form->findChild<QRadioButton*>(control))
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, 8));
    else
        QTest::mouseClick(form->findChild<QPushButton*>(control), Qt::LeftButton);
    // The comparison turns into 1 for the announced command and 0 for the other three, so a row
    // fails both when its signal is missing or doubled and when a second kind of signal comes with
    // it.
    QCOMPARE(switches.count(), int(announced == "switch"));
    QCOMPARE(exits.count(), int(announced == "exit"));
    QCOMPARE(abouts.count(), int(announced == "about"));
    QCOMPARE(notes.count(), int(announced == "notes"));
    // Reads the first argument of the first recorded signal. Rows with a page expect exactly one
    // notes signal, so the count check above has already made sure that there is an entry.
    if (page >= 0)
        QCOMPARE(notes.at(0).at(0).value<NotesPage>(), NotesPage(page));
    // The window only asks; acting on the request is left to whoever is connected. Here nobody is,
    // so it must still be open after an exit or switch request.
    QVERIFY(form->isVisible());
}

void AnalysisWindowsTest::context_menu_only_on_the_diagram_area_data()
{
    QTest::addColumn<QString>("window");
    // Points are in client-area coordinates. The point (400, 450) of the pn window appears twice,
    // once on the legend and once, with the legend hidden, on the results panel: neither may open
    // the menu.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("legendShown");
    QTest::addColumn<bool>("menu");
    QTest::newRow("pn: diagram") << "pn" << QPoint(400, 200) << true << true;
    QTest::newRow("pn: left of the diagram, right of the inputs") << "pn" << QPoint(212, 100) << true << true;
    QTest::newRow("pn: strip uncovered by Details") << "pn" << QPoint(400, 380) << false << true;
    QTest::newRow("pn: legend") << "pn" << QPoint(400, 450) << true << false;
    QTest::newRow("pn: label of the inputs") << "pn" << QPoint(20, 110) << true << false;
    QTest::newRow("pn: results panel") << "pn" << QPoint(400, 450) << false << false;
    QTest::newRow("pn: diode type group") << "pn" << QPoint(190, 20) << true << false;
    QTest::newRow("Schottky: diagram") << "schottky" << QPoint(550, 300) << true << true;
    QTest::newRow("Schottky: legend label") << "schottky" << QPoint(60, 436) << true << false;
    QTest::newRow("Schottky: type group") << "schottky" << QPoint(150, 120) << true << false;
    QTest::newRow("Schottky: input panel") << "schottky" << QPoint(180, 300) << true << false;
}

// The diagram area (where no control lies) has the menu; a panel, a label
// or a group box passing the request on to the client area has not.
void AnalysisWindowsTest::context_menu_only_on_the_diagram_area()
{
    QFETCH(QString, window);
    QFETCH(QPoint, at);
    QFETCH(bool, legendShown);
    QFETCH(bool, menu);
    auto form = openWindow(window);
    QVERIFY(form);
    if (!legendShown)
        form->Button3Click();
    rightClick(*form, at);
    auto* diagramMenu = form->findChild<QMenu*>("DiagramMenu");
    QVERIFY(diagramMenu);
    QCOMPARE(diagramMenu->isVisible(), menu);
    QStringList items;
    for (QAction* a : diagramMenu->actions())
        items << a->objectName() + ":" + a->text();
    QCOMPARE(items,
             (QStringList{"SavePicture1:図を保存...", "CopyResults1:結果をコピー", "FieldProfile1:電界・電位分布..."}));
    diagramMenu->hide();
}

void AnalysisWindowsTest::save_picture_writes_the_kept_diagram_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter"); // "ウィンドウの表示のまま", PNG or SVG
    QTest::newRow("pn PNG") << "pn"
                            << "pn.png" << 4;
    QTest::newRow("pn SVG") << "pn"
                            << "pn.svg" << 5;
    QTest::newRow("Schottky PNG, capital extension") << "schottky"
                                                     << "schottky.PNG" << 4;
    QTest::newRow("Schottky SVG") << "schottky"
                                  << "schottky.svg" << 5;
    // The type follows the name; the filter says what is saved.
    QTest::newRow("Schottky SVG named in the PNG filter") << "schottky"
                                                          << "named.svg" << 4;
}

const QString kSaveFilters = QStringLiteral("PNG 画像 (*.png);;SVG 画像 (*.svg);;"
                                            "PNG 画像・入力値と色の説明つき (*.png);;"
                                            "SVG 画像・入力値と色の説明つき (*.svg);;"
                                            "PNG 画像・ウィンドウの表示のまま (*.png);;"
                                            "SVG 画像・ウィンドウの表示のまま (*.svg)");

// Saved as the window shows it, the file holds the kept diagram: two Runs
// over each other, one of them with the legend hidden. A PNG decodes to the
// kept image; an SVG renders to it.
void AnalysisWindowsTest::save_picture_writes_the_kept_diagram()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(int, filter);
    QVERIFY(folder.isValid());
    auto form = openWindow(window);
    QVERIFY(form);
    form->findChild<QLineEdit*>(window == "pn" ? "Edit6" : "Edit5")->setText("-1");
    run(*form);
    form->Button3Click();
    form->findChild<QLineEdit*>(window == "pn" ? "Edit6" : "Edit5")->setText("0.3");
    run(*form);
    const QString path = folder.filePath(name);
    dialogs.saveFileAnswers = {path};
    dialogs.saveFilterAnswers = {filter};
    form->findChild<QAction*>("SavePicture1")->trigger();

    QCOMPARE(dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(dialogs.boxes[0].kind, QString("save_file"));
    QCOMPARE(dialogs.boxes[0].caption, QString("図を保存"));
    QCOMPARE(dialogs.boxes[0].text, kSaveFilters);
    QCOMPARE(dialogs.boxes[0].owner, form.get());
    dialogs.boxes.clear();

    const QImage& kept = form->canvas().image();
    QImage saved;
    if (name.endsWith(".svg")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<svg"));
        saved = renderedSvg(path, kept.size());
    } else {
        QVERIFY(saved.load(path, "PNG"));
        saved = saved.convertToFormat(QImage::Format_RGB32);
    }
    QCOMPARE(saved.size(), kept.size());
    QVERIFY(saved == kept);
}

namespace {

int countOf(const QImage& image, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

} // namespace

void AnalysisWindowsTest::save_picture_holds_the_whole_drawing_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("va"); // reverse enough to draw under the controls
    QTest::newRow("pn") << "pn"
                        << "-2";
    QTest::newRow("Schottky") << "schottky"
                              << "-4";
}

// By default the saved picture is the whole drawing since Clear, trimmed to
// it: where the window shows the diagram it has the window's pixels, and it
// goes on under the controls. A Clear starts it again.
void AnalysisWindowsTest::save_picture_holds_the_whole_drawing()
{
    QFETCH(QString, window);
    QFETCH(QString, va);
    QVERIFY(folder.isValid());
    auto form = openWindow(window);
    QVERIFY(form);
    const char* voltage = window == "pn" ? "Edit6" : "Edit5";
    form->findChild<QLineEdit*>(voltage)->setText(va);
    run(*form);
    const QString png = folder.filePath(window + "-whole.png"), svg = folder.filePath(window + "-whole.svg");
    dialogs.saveFileAnswers = {png, svg};
    dialogs.saveFilterAnswers = {0, 1};
    form->findChild<QAction*>("SavePicture1")->trigger();
    form->findChild<QAction*>("SavePicture1")->trigger();
    QCOMPARE(dialogs.boxes.size(), std::size_t(2)); // the file dialogs, no error
    dialogs.boxes.clear();

    const QRect area = svgViewBox(svg);
    QImage saved;
    QVERIFY(saved.load(png, "PNG"));
    saved = saved.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), area.size());
    const QImage& kept = form->canvas().image();
    const QRegion drawable = form->canvas().drawableRegion();
    int under = 0; // blue pixels where the controls hide the diagram
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = saved.pixelColor(x - area.left(), y - area.top());
            if (drawable.contains(QPoint(x, y))) {
                if (colour != kept.pixelColor(x, y))
                    QFAIL(qPrintable(QString("(%1, %2): saved %3, window %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(colour.name(), kept.pixelColor(x, y).name())));
            } else {
                under += colour == kBlue;
            }
        }
    QVERIFY2(under > 100, qPrintable(QString::number(under)));

    // After Clear, a forward Run alone: red, no blue.
    QTest::mouseClick(form->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    form->findChild<QLineEdit*>(voltage)->setText("0.3");
    run(*form);
    dialogs.saveFileAnswers = {png};
    form->findChild<QAction*>("SavePicture1")->trigger();
    dialogs.boxes.clear();
    QVERIFY(saved.load(png, "PNG"));
    QCOMPARE(countOf(saved, kBlue), 0);
    QVERIFY(countOf(saved, kRed) > 100);
}

// The captioned choice adds the window's title, the inputs of the last Run
// as "結果をコピー" has them, and the legend's lines of the colours drawn.
void AnalysisWindowsTest::save_picture_with_a_caption()
{
    QVERIFY(folder.isValid());
    auto form = openWindow("pn");
    QVERIFY(form);
    form->findChild<QLineEdit*>("Edit6")->setText("-2");
    run(*form);
    const QString svg = folder.filePath("caption.svg"), png = folder.filePath("caption.png");
    const QString plain = folder.filePath("plain.png");
    dialogs.saveFileAnswers = {svg, png, plain};
    dialogs.saveFilterAnswers = {3, 2, 0};
    for (int i = 0; i < 3; ++i)
        form->findChild<QAction*>("SavePicture1")->trigger();
    QCOMPARE(dialogs.boxes.size(), std::size_t(3));
    dialogs.boxes.clear();

    const QString texts = svgTexts(svg).join(QString());
    for (const char* expected : {"ｐｎ接合ダイオードの解析", "接合面積 0.1 ｍｍ2", "比誘電率 11.8", "印加電圧 -2 V",
                                 "熱平衡状態のバンド図", "逆方向電圧印加のバンド図", "電圧印加時の両半導体の境目"})
        QVERIFY2(texts.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + " in " + texts));
    QVERIFY(!texts.contains(QStringLiteral("順方向")));

    const QImage key = captionBelowDrawing(plain, png);
    QVERIFY(key.height() > 40);
    QVERIFY(countOf(key, kBlue) > 0);
    QVERIFY(countOf(key, kAqua) > 0);
    QCOMPARE(countOf(key, kRed), 0);
}

// A tab or an escape pasted into a field comes into the caption by its
// picture, as into the copied lines: nothing typed breaks the caption's
// lines or reaches a reader raw.
void AnalysisWindowsTest::caption_shows_typed_control_characters_by_their_pictures()
{
    QVERIFY(folder.isValid());
    auto form = openWindow("pn");
    QVERIFY(form);
    form->findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("0.1\t\x1b[2J"));
    run(*form);
    QCOMPARE(dialogs.boxes.size(), std::size_t(1)); // the text is not a number
    dialogs.boxes.clear();
    const QString svg = folder.filePath("controls.svg");
    dialogs.saveFileAnswers = {svg};
    dialogs.saveFilterAnswers = {3};
    form->findChild<QAction*>("SavePicture1")->trigger();
    QCOMPARE(dialogs.boxes.size(), std::size_t(1));
    dialogs.boxes.clear();
    const QString texts = svgTexts(svg).join(QString());
    QVERIFY2(texts.contains(QStringLiteral("接合面積 0.1\u2409\u241b[2J ｍｍ2")), qPrintable(texts));
    QVERIFY(!texts.contains(QLatin1Char('\t')) && !texts.contains(QChar(0x1b)));
}

void AnalysisWindowsTest::save_picture_failures_are_reported_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("answer");  // relative to the test's folder; empty: cancelled
    QTest::addColumn<QString>("message"); // "%1": the answer's full path
    // The three failures happen at different points: here the parent folder does not exist, in the
    // next row a folder already has the file's name, and in the third the extension is neither of
    // the two known ones.
    QTest::newRow("pn: no such folder") << "pn"
                                        << "missing/band.png"
                                        << "図を保存できません (%1): そのようなファイルやディレクトリはありません.";
    QTest::newRow("Schottky: a folder in the way") << "schottky"
                                                   << "taken.svg"
                                                   << "図を保存できません (%1): ディレクトリです.";
    QTest::newRow("pn: another extension") << "pn"
                                           << "band.jpg"
                                           << "拡張子が .png でも .svg でもありません: %1.";
    QTest::newRow("Schottky: cancelled") << "schottky"
                                         << ""
                                         << "";
}

// A save that cannot be done is reported by the default error dialog and
// leaves no file; a cancelled dialog does nothing.
void AnalysisWindowsTest::save_picture_failures_are_reported()
{
    QFETCH(QString, window);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QVERIFY(folder.isValid());
    // Creates a folder, not a file, under a name that ends in .svg. mkpath() also succeeds when
    // the folder exists, so the line can run again for each row. The listing is taken afterwards
    // and therefore includes it.
    QVERIFY(QDir(folder.path()).mkpath("taken.svg"));
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    auto form = openWindow(window);
    QVERIFY(form);
    run(*form);
    // An empty answer has to stay empty to mean a cancelled dialog; joined to the folder it would
    // become a real path.
    const QString path = answer.isEmpty() ? QString() : folder.filePath(answer);
    dialogs.saveFileAnswers = {path};
    form->findChild<QAction*>("SavePicture1")->trigger();

    // A cancelled dialog leaves only the chooser's entry, whereas a failure adds one error box
    // after it. Two error boxes for one failure would also be caught.
    QCOMPARE(dialogs.boxes.size(), std::size_t(answer.isEmpty() ? 1 : 2));
    QCOMPARE(dialogs.boxes[0].kind, QString("save_file"));
    if (!answer.isEmpty()) {
        QCOMPARE(dialogs.boxes[1].kind, QString("error"));
        QCOMPARE(dialogs.boxes[1].text, message.arg(path));
        QCOMPARE(dialogs.boxes[1].caption, applicationTitleText());
    }
    dialogs.boxes.clear();
    // Equal listings show that no file was left behind and that the folder "missing" was not
    // created on the way to a failed save.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void AnalysisWindowsTest::error_box_keeps_the_programs_words_in_order_data()
{
    QTest::addColumn<QString>("typed");  // into the pn window's donor density
    QTest::addColumn<QString>("quoted"); // how the box quotes it
    const QChar fsi(0x2068), pdi(0x2069);
    QTest::newRow("plain text, as it is") << "abc"
                                          << "abc";
    QTest::newRow("right-to-left letters, isolated") << QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd 5")
                                                     << fsi + QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd 5") + pdi;
    QTest::newRow("Arabic letters and digits, isolated")
        << QString::fromUtf8("\u0661\u0628 1") << fsi + QString::fromUtf8("\u0661\u0628 1") + pdi;
    QTest::newRow("a right-to-left override, shown as an escape")
        << QString::fromUtf8("1\u202e2") << fsi + QString("1\\u{202E}2") + pdi;
    QTest::newRow("an isolate's end that would end the isolation early")
        << QString::fromUtf8("\u05d0\u2069\u202e") << fsi + QString::fromUtf8("\u05d0") + "\\u{2069}\\u{202E}" + pdi;
    QTest::newRow("an isolate that is never ended")
        << QString::fromUtf8("x\u2067") << fsi + QString("x\\u{2067}") + pdi;
}

// A typed text that reads right to left, or that holds controls of the
// writing direction, cannot turn the box's sentence around: the box quotes
// it apart from the program's words, which Qt then lays out in their order.
void AnalysisWindowsTest::error_box_keeps_the_programs_words_in_order()
{
    QFETCH(QString, typed);
    QFETCH(QString, quoted);
    auto form = openWindow("pn");
    QVERIFY(form);
    form->findChild<QLineEdit*>("Edit4")->setText(typed);
    run(*form);
    QCOMPARE(dialogs.boxes.size(), std::size_t(1));
    const QString text = dialogs.boxes[0].text;
    dialogs.boxes.clear();
    QCOMPARE(text, "'" + quoted + QString::fromUtf8("' は浮動小数点数ではありません."));
    QVERIFY2(ownWordsInOrder(text, 1, 1 + quoted.size()), qPrintable(text));

    // And a file name in the box of a save that failed.
    const QString path = folder.filePath(QString::fromUtf8("\u05ea\u05d9\u05e7\u05d9\u05d4/band.png"));
    dialogs.saveFileAnswers = {path};
    form->findChild<QAction*>("SavePicture1")->trigger();
    QCOMPARE(dialogs.boxes.size(), std::size_t(2));
    const QString saved = dialogs.boxes[1].text;
    dialogs.boxes.clear();
    QCOMPARE(saved, QString::fromUtf8("図を保存できません (") + QChar(0x2068) + path + QChar(0x2069)
                        + QString::fromUtf8("): そのようなファイルやディレクトリはありません."));
    const int from = saved.indexOf(QChar(0x2068));
    QVERIFY2(ownWordsInOrder(saved, from, saved.indexOf(QChar(0x2069)) + 1), qPrintable(saved));
}

void AnalysisWindowsTest::copy_results_as_label_value_unit_lines_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("type"); // the Schottky type's radio button, or empty
    QTest::addColumn<bool>("run");
    // Every line has three columns and ends in a newline; a quantity without a unit keeps its
    // second tab. The figures can be checked by hand: 884.205253396256 + 0.884205253396256 gives
    // the whole width 885.089458649652, and 0.5 V against 0.6 V scales it by the root of 0.1/0.6,
    // about 0.408, to 361.336.
    QTest::addColumn<QString>("expected");
    QTest::newRow("pn after a Run") << "pn"
                                    << "" << true
                                    << "接合面積\t0.1\tｍｍ2\n"
                                       "比誘電率\t11.8\t\n"
                                       "拡散電位\t0.6\tV\n"
                                       "ドナー密度\t1e15\tｃｍ-3\n"
                                       "アクセプタ密度\t1e18\tｃｍ-3\n"
                                       "印加電圧\t0.5\tV\n"
                                       "熱平衡状態：全空乏層幅\t885.089458649652\tnm\n"
                                       "熱平衡状態：ｐ領域の空乏層幅\t0.884205253396256\tnm\n"
                                       "熱平衡状態：ｎ領域の空乏層幅\t884.205253396256\tnm\n"
                                       "電圧印加時：ｐ領域の空乏層幅\t0.360975283118188\tnm\n"
                                       "電圧印加時：ｎ領域の空乏層幅\t360.975283118188\tnm\n"
                                       "電圧印加時：全空乏層幅\t361.336258401306\tnm\n"
                                       "電圧印加時：静電容量\t28.9141201777669\tpF\n";
    // Before a Run the result lines are still present with an empty middle column, so the number
    // and order of lines do not depend on whether there are results.
    QTest::newRow("Schottky before a Run") << "schottky"
                                           << "" << false
                                           << "ショットキー接合の種類\tｎ型半導体と金属\t\n"
                                              "電極面積\t0.1\tｍｍ2\n"
                                              "拡散電位\t0.6\tV\n"
                                              "比誘電率\t11.8\t\n"
                                              "ドナー密度\t1e16\tｃｍ-3\n"
                                              "印加電圧\t0.5\tV\n"
                                              "熱平衡状態：空乏層幅\t\tnm\n"
                                              "電圧印加時：空乏層幅\t\tnm\n"
                                              "電圧印加時：静電容量\t\tｐF\n";
    QTest::newRow("Schottky p-type after a Run") << "schottky"
                                                 << "RadioButton4" << true
                                                 << "ショットキー接合の種類\tｐ型半導体と金属\t\n"
                                                    "電極面積\t0.1\tｍｍ2\n"
                                                    "拡散電位\t0.6\tV\n"
                                                    "比誘電率\t11.8\t\n"
                                                    "アクセプタ密度\t1e16\tｃｍ-3\n"
                                                    "印加電圧\t0.5\tV\n"
                                                    "熱平衡状態：空乏層幅\t279.750022174024\tnm\n"
                                                    "電圧印加時：空乏層幅\t114.207468309773\tnm\n"
                                                    "電圧印加時：静電容量\t91.4801821161283\tｐF\n";
}

void AnalysisWindowsTest::copy_results_as_label_value_unit_lines()
{
    QFETCH(QString, window);
    QFETCH(QString, type);
    QFETCH(bool, run);
    QFETCH(QString, expected);
    auto form = openWindow(window);
    QVERIFY(form);
    // setChecked() changes the state without a mouse click and sends no clicked() signal, so both
    // the type line and the density label must follow the button's state.
    if (!type.isEmpty())
        form->findChild<QRadioButton*>(type)->setChecked(true);
    // The local flag run hides the function of the same name, hence the leading colons.
    if (run)
        ::run(*form);
    // Emptied first, so that an action that copies nothing cannot pass on the text left by an
    // earlier row.
    QGuiApplication::clipboard()->clear();
    form->findChild<QAction*>("CopyResults1")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void AnalysisWindowsTest::copy_pairs_the_last_runs_inputs_with_its_results_data()
{
    QTest::addColumn<QString>("window");
    // Steps: "EditN=text" types into a field, "run", "clear", "RadioButtonN"
    // chooses; "snap" keeps the copy as it is then.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("sameAsSnap");    // the final copy equals the kept one
    QTest::addColumn<QStringList>("lines");  // lines the final copy holds
    QTest::addColumn<QStringList>("absent"); // lines it must not hold
    QTest::newRow("pn: voltage typed after the Run")
        << "pn" << QStringList{"Edit6=-5", "run", "snap", "Edit6=0.3"} << true << QStringList{"印加電圧\t-5\tV"}
        << QStringList{"印加電圧\t0.3\tV"};
    QTest::newRow("pn: a result field typed into")
        << "pn" << QStringList{"run", "snap", "Edit9=1", "Edit1=7"} << true
        << QStringList{"電圧印加時：静電容量\t28.9141201777669\tpF"} << QStringList{"接合面積\t7\tｍｍ2"};
    QTest::newRow("pn: refused Run after a Run") << "pn" << QStringList{"run", "snap", "Edit6=0.6", "run"} << true
                                                 << QStringList{"印加電圧\t0.5\tV"} << QStringList{"印加電圧\t0.6\tV"};
    QTest::newRow("pn: Run failing on its input after a Run")
        << "pn" << QStringList{"run", "snap", "Edit3=abc", "run"} << true << QStringList{"拡散電位\t0.6\tV"}
        << QStringList{"拡散電位\tabc\tV"};
    // The capacitance overflows: the Run wrote its equilibrium results only.
    QTest::newRow("pn: Run failing after its equilibrium results")
        << "pn" << QStringList{"run", "Edit1=1e306", "run"} << false
        << QStringList{"接合面積\t1e306\tｍｍ2", "熱平衡状態：全空乏層幅\t885.089458649652\tnm",
                       "電圧印加時：静電容量\t\tpF", "電圧印加時：全空乏層幅\t\tnm"}
        << QStringList{};
    QTest::newRow("pn: Clear after a Run")
        << "pn" << QStringList{"run", "Edit6=0.3", "clear"} << false
        << QStringList{"印加電圧\t0.3\tV", "熱平衡状態：全空乏層幅\t\tnm"} << QStringList{};
    QTest::newRow("Schottky: p-type chosen after an n-type Run")
        << "schottky" << QStringList{"run", "snap", "RadioButton4", "Edit6=1e17"} << true
        << QStringList{"ショットキー接合の種類\tｎ型半導体と金属\t", "ドナー密度\t1e16\tｃｍ-3"}
        << QStringList{"ショットキー接合の種類\tｐ型半導体と金属\t", "アクセプタ密度\t1e17\tｃｍ-3"};
    QTest::newRow("Schottky: p-type Run, n-type chosen since")
        << "schottky" << QStringList{"RadioButton4", "Edit6=2e16", "run", "snap", "RadioButton3"} << true
        << QStringList{"ショットキー接合の種類\tｐ型半導体と金属\t", "アクセプタ密度\t2e16\tｃｍ-3"}
        << QStringList{"ドナー密度\t1e16\tｃｍ-3"};
    QTest::newRow("pn: typed control characters, shown by their pictures")
        << "pn" << QStringList{QString::fromUtf8("Edit6=1\t2\r\n3\x07\x7f\u0085")} << false
        << QStringList{QString::fromUtf8("印加電圧\t1\u24092\u240d\u240a3\u2407\u2421\ufffd\tV")} << QStringList{};
    QTest::newRow("Schottky: no Run, type chosen")
        << "schottky" << QStringList{"RadioButton4"} << false
        << QStringList{"ショットキー接合の種類\tｐ型半導体と金属\t", "アクセプタ密度\t1e16\tｃｍ-3",
                       "電圧印加時：静電容量\t\tｐF"}
        << QStringList{"ドナー密度\t1e16\tｃｍ-3"};
}

// "結果をコピー" gives the inputs and the type the last Run read beside the
// results it wrote, whatever was typed or chosen since; without a Run on
// record, the inputs as they stand and no results.
void AnalysisWindowsTest::copy_pairs_the_last_runs_inputs_with_its_results()
{
    QFETCH(QString, window);
    QFETCH(QStringList, steps);
    QFETCH(bool, sameAsSnap);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    auto form = openWindow(window);
    QVERIFY(form);
    auto copy = [&form] {
        QGuiApplication::clipboard()->clear();
        form->findChild<QAction*>("CopyResults1")->trigger();
        return QGuiApplication::clipboard()->text();
    };
    QString snap;
    for (const QString& step : steps) {
        if (step == "run")
            ::run(*form);
        else if (step == "clear")
            QTest::mouseClick(form->findChild<QPushButton*>("Button2"), Qt::LeftButton);
        else if (step == "snap")
            snap = copy();
        else if (step.startsWith("RadioButton"))
            form->findChild<QRadioButton*>(step)->setChecked(true);
        else
            form->findChild<QLineEdit*>(step.section('=', 0, 0))->setText(step.section('=', 1));
    }
    dialogs.boxes.clear(); // the error of a failing Run
    const QString copied = copy();
    if (sameAsSnap)
        QCOMPARE(copied, snap);
    const QStringList got = copied.split('\n');
    for (const QString& line : lines)
        QVERIFY2(got.contains(line), qPrintable("missing: " + line + "\n" + copied));
    for (const QString& line : absent)
        QVERIFY2(!got.contains(line), qPrintable("present: " + line + "\n" + copied));
    // Whatever was typed, one line per field, each of a label, a value and
    // a unit.
    QCOMPARE(got.size(), window == "pn" ? 14 : 10);
    QVERIFY(got.back().isEmpty());
    for (int i = 0; i + 1 < got.size(); ++i)
        QVERIFY2(got[i].count('\t') == 2, qPrintable(got[i]));
}

// Started under a locale with a decimal comma (this case runs as its own
// test with LC_ALL=de_DE.UTF-8), the windows write every number with the
// comma: the inputs' defaults, the results and the copied lines, an input
// typed with a full stop (which every locale accepts) included.
void AnalysisWindowsTest::decimal_comma_locale_runs_the_defaults()
{
    // The locale is read from the environment at start, so it cannot be switched from within the
    // test; in an ordinary run the case is skipped.
    if (QLocale::system().decimalPoint() != QStringLiteral(","))
        QSKIP("needs a locale with a decimal comma (LC_ALL=de_DE.UTF-8)");
    // init() has just set a full stop, so the comma has to come from the program's own start-up.
    // That must precede the windows, whose fields already hold their defaults when first read
    // below.
    initialiseProgram();
    ProgramWindows windows;
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QCOMPARE(Form1->ui.Edit1->text(), QString("0,1"));
    QCOMPARE(Form1->ui.Edit2->text(), QString("11,8"));
    // A default without a fraction has no separator to change and reads the same in every locale.
    QCOMPARE(Form1->ui.Edit4->text(), QString("1e15"));
    QTest::mouseClick(Form1->ui.Button1, Qt::LeftButton);
    QCOMPARE(Form1->ui.Edit7->text(), QString("885,089458649652"));
    QCOMPARE(Form1->ui.Edit9->text(), QString("28,9141201777669"));
    QCOMPARE(Form1->ui.Edit10->text(), QString("0,884205253396256"));
    // Unlike a window on its own, one that belongs to ProgramWindows has its switch request
    // carried out: the click in the first window brings up the second.
    QTest::mouseClick(Form1->ui.RadioButton2, Qt::LeftButton, {}, QPoint(6, 8));
    QVERIFY(Form2->isVisible());
    // Typed with a full stop on purpose: the Run must accept it, and the copy below must give it
    // as "0,25". The equilibrium width checked next does not depend on this voltage.
    Form2->ui.Edit5->setText("0.25");
    QTest::mouseClick(Form2->ui.Button1, Qt::LeftButton);
    QCOMPARE(Form2->ui.Edit7->text(), QString("279,750022174024"));

    // Copied: one separator throughout.
    QGuiApplication::clipboard()->clear();
    Form2->findChild<QAction*>("CopyResults1")->trigger();
    const QString copied = QGuiApplication::clipboard()->text();
    // No full stop may appear anywhere in the copy, so one number written without regard to the
    // locale is enough to fail.
    QVERIFY2(!copied.contains('.'), qPrintable(copied));
    QVERIFY2(copied.contains("電極面積\t0,1\tｍｍ2\n"), qPrintable(copied));
    QVERIFY2(copied.contains("印加電圧\t0,25\tV\n"), qPrintable(copied));
    QVERIFY2(copied.contains("熱平衡状態：空乏層幅\t279,750022174024\tnm\n"), qPrintable(copied));
    kav::setDecimalSeparator('.');
}

// Supplies main() with a QApplication and runs the slots. The class with Q_OBJECT is defined in
// this source file and not in a header, so its generated meta-object code has to be included after
// it.
QTEST_MAIN(AnalysisWindowsTest)
#include "analysis_windows_test.moc"
