// The diode-type switch, Exit, About and the notes commands, on the four
// windows made as start-up makes them.

#include "info_test_support.h"

#include "gui/Fonts.h"
#include "common/NumberText.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Counts how often a window is shown and hidden.
class ShowCounter : public QObject {
public:
    // Counting starts with the counter, so earlier events are left out, such as the show of Form1
    // in init(). Declared as a local in a test, the counter is gone, and its filter with it,
    // before cleanup() destroys the windows.
    explicit ShowCounter(QWidget* window) { window->installEventFilter(this); }
    int shows = 0;
    int hides = 0;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        else if (event->type() == QEvent::Hide)
            ++hides;
        // False passes the event on to the window; true would swallow the very show or hide being
        // counted.
        return false;
    }
};

// Records, in order, each time one of the watched windows is shown or hidden.
class VisibilityLog : public QObject {
public:
    // Texts such as "Form2 shown". One list for several windows keeps the order between them,
    // which separate counters cannot tell.
    QStringList entries;

    void watch(QWidget* window, const QString& name)
    {
        // The name travels with the window as a dynamic property, so a single filter can tell from
        // the watched object whose event it got.
        window->setProperty("logName", name);
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            entries << watched->property("logName").toString() + (event->type() == QEvent::Show ? " shown" : " hidden");
        return false;
    }
};

QAction* action(QMainWindow* window, const char* name)
{
    auto* found = window->findChild<QAction*>(name);
    // Ends the whole run, because callers use the result without a null check and a wrong name is
    // a mistake in the test itself.
    if (!found)
        qFatal("no action %s", name);
    return found;
}

void choose(QRadioButton* radio)
{
    // Clicks near the left edge instead of the centre, where mouseClick() aims by default. A radio
    // button reacts only on its indicator and text, and the centre of a wide one can lie beyond
    // both.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, 8));
}

// Runs the event loop as the program does; returns its exit code, or -1 if
// nothing ended it within a few seconds.
int runEventLoop()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Runs only if the loop is still going after five seconds, so a missing exit request shows up
    // as -1 and does not hang the test. The timer is a local and stops when the function returns.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    watchdog.start(5000);
    return QCoreApplication::exec();
}

} // namespace

// Lets a test table hold a std::function, which addColumn() and QFETCH pass through QVariant.
Q_DECLARE_METATYPE(std::function<void()>)

class NavigationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void round_trip_pn_schottky_pn();
    void switch_by_keyboard();
    void checked_button_of_the_shown_window_does_nothing();
    void exit_hides_the_others_and_ends_the_event_loop_data();
    void exit_hides_the_others_and_ends_the_event_loop();
    void about_centred_first_then_where_it_was_left();
    void about_while_shown_changes_nothing();
    void notes_commands_data();
    void notes_commands();
    void notes_page_switches_in_place();
    void notes_minimised_stays_minimised();
    void notes_and_about_shared_by_both_windows();

private:
    // Declared before the windows, so it outlives them: members are destroyed in reverse order.
    RecordingDialogs dialogs;
    // Made anew for each test and each data row. The globals Form1, Form2, Form3 and AboutBox are
    // used only while this object exists.
    std::unique_ptr<ProgramWindows> windows;
};

void NavigationTest::initTestCase()
{
    // Fixed here so that number texts such as 12.5 do not depend on the machine's settings.
    kav::setDecimalSeparator('.');
    installFontSubstitution();
    // Message boxes are recorded from here on, with nobody needed to answer them. The pointer
    // leads to a member of this object, so cleanupTestCase() takes it back.
    Dialogs::setInstance(&dialogs);
}

void NavigationTest::cleanupTestCase()
{
    Dialogs::setInstance(nullptr);
}

void NavigationTest::init()
{
    // The recorder lives through the whole run, unlike the windows, so boxes left from an earlier
    // test have to be dropped.
    dialogs.boxes.clear();
    windows = std::make_unique<ProgramWindows>();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void NavigationTest::cleanup()
{
    // None of the navigation tests expects a message box; checking here covers them all.
    QVERIFY(dialogs.boxes.empty());
    windows.reset();
}

void NavigationTest::round_trip_pn_schottky_pn()
{
    ShowCounter shown1(Form1), shown2(Form2);
    VisibilityLog log;
    log.watch(Form1, "Form1");
    log.watch(Form2, "Form2");
    // Values other than the starting ones, which tell a window that was kept and hidden from one
    // rebuilt on return. Edit1, for one, starts at 0.1.
    Form1->ui.Edit1->setText("0.2");
    Form2->ui.Edit3->setText("12.5");
    // Both windows carry the same pair of radio buttons, 1 for pn and 2 for Schottky, and each
    // starts with its own type checked.
    QVERIFY(Form1->ui.RadioButton1->isChecked());
    QVERIFY(Form2->ui.RadioButton2->isChecked());

    choose(Form1->ui.RadioButton2);
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form1->isVisible());
    // The window left behind keeps the button that was clicked. Its own type is checked again by
    // the time it comes back, as the later steps show.
    QVERIFY(Form1->ui.RadioButton2->isChecked());
    QVERIFY(Form2->ui.RadioButton2->isChecked());
    QCOMPARE(shown2.shows, 1);
    QCOMPARE(shown1.hides, 1);
    QCOMPARE(Form2->pos(), QPoint(332, 105));
    // The arriving window is shown before the other is hidden.
    QCOMPARE(log.entries, (QStringList{"Form2 shown", "Form1 hidden"}));
    log.entries.clear();

    choose(Form2->ui.RadioButton1);
    QCOMPARE(log.entries, (QStringList{"Form1 shown", "Form2 hidden"}));
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->ui.RadioButton1->isChecked());
    QVERIFY(Form2->ui.RadioButton1->isChecked());
    QCOMPARE(shown1.shows, 1);
    QCOMPARE(shown2.hides, 1);
    QCOMPARE(Form1->pos(), QPoint(334, 105));
    QCOMPARE(Form1->ui.Edit1->text(), QString("0.2"));

    // The Schottky window comes back with its own type checked again and its
    // fields as they were.
    choose(Form1->ui.RadioButton2);
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form1->isVisible());
    QVERIFY(Form2->ui.RadioButton2->isChecked());
    QVERIFY(!Form2->ui.RadioButton1->isChecked());
    QCOMPARE(Form2->ui.Edit3->text(), QString("12.5"));
    QCOMPARE(shown2.shows, 2);
    QCOMPARE(shown1.shows, 1);
    QVERIFY(!AboutBox->isVisible());
    QVERIFY(!Form3->isVisible());
}

void NavigationTest::switch_by_keyboard()
{
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->ui.RadioButton1->setFocus();
    // Arrow keys move the check as well as the focus within a group of radio buttons, so Down on
    // the first makes the same choice as a click on the second.
    QTest::keyClick(Form1->ui.RadioButton1, Qt::Key_Down);
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form1->isVisible());

    QVERIFY(QTest::qWaitForWindowActive(Form2));
    Form2->ui.RadioButton2->setFocus();
    QTest::keyClick(Form2->ui.RadioButton2, Qt::Key_Up);
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->ui.RadioButton1->isChecked());
}

void NavigationTest::checked_button_of_the_shown_window_does_nothing()
{
    ShowCounter shown1(Form1), shown2(Form2);
    choose(Form1->ui.RadioButton1);
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form2->isVisible());

    choose(Form1->ui.RadioButton2);
    choose(Form2->ui.RadioButton2);
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form1->isVisible());
    // The one show comes from the switch itself, so the click on the button already checked added
    // none. The zero for Form1 rules out a detour through the pn window.
    QCOMPARE(shown2.shows, 1);
    QCOMPARE(shown1.shows, 0);
}

void NavigationTest::exit_hides_the_others_and_ends_the_event_loop_data()
{
    // One column says whether to switch to the Schottky window first, the other holds the way out.
    // The lambdas name the global windows but run only inside the test, so they act on the windows
    // that init() made for that row.
    QTest::addColumn<bool>("fromSchottky");
    QTest::addColumn<std::function<void()>>("exit");
    QTest::newRow("pn window, button") << false << std::function<void()>([] {
        QTest::mouseClick(Form1->ui.Button4, Qt::LeftButton);
    });
    QTest::newRow("pn window, menu") << false << std::function<void()>([] { Form1->ui.Exit1->trigger(); });
    QTest::newRow("Schottky window, button")
        << true << std::function<void()>([] { QTest::mouseClick(Form2->ui.Button4, Qt::LeftButton); });
    QTest::newRow("Schottky window, menu") << true << std::function<void()>([] { Form2->ui.Exit1->trigger(); });
    QTest::newRow("Schottky window, close request")
        << true << std::function<void()>([] { Form2->windowHandle()->close(); });
}

void NavigationTest::exit_hides_the_others_and_ends_the_event_loop()
{
    QFETCH(bool, fromSchottky);
    QFETCH(std::function<void()>, exit);
    if (fromSchottky) {
        choose(Form1->ui.RadioButton2);
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
    }
    // Opens both secondary windows so that there is something to hide. Form1's actions serve even
    // in the Schottky rows, where Form1 is hidden, since trigger() does not need a visible window.
    Form1->ui.About1->trigger();
    Form1->ui.N2->trigger();
    QVERIFY(AboutBox->isVisible());
    QVERIFY(Form3->isVisible());

    // Calls the row's function: the local variable hides the C library's exit().
    exit();
    // The end is only requested: Form1 stays as it was until the loop ends.
    QCOMPARE(Form1->isVisible(), !fromSchottky);
    QVERIFY(!Form2->isVisible());
    QVERIFY(!Form3->isVisible());
    QVERIFY(!AboutBox->isVisible());

    // The request was made before this loop started, so it must still be pending. A result of 0
    // means the loop found it; -1 means the watchdog had to step in.
    QCOMPARE(runEventLoop(), 0);
    QCOMPARE(Form1->isVisible(), !fromSchottky);
    QVERIFY(!Form2->isVisible());
}

void NavigationTest::about_centred_first_then_where_it_was_left()
{
    Form1->ui.About1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
    // The whole screen, not the part left free by panels or a taskbar. The frame counts too: on an
    // 800 x 600 screen an outer size of 298 x 220 would give the corner (251, 190).
    const QRect screen = AboutBox->screen()->geometry();
    const QSize outer = AboutBox->frameGeometry().size();
    QCOMPARE(AboutBox->frameGeometry().topLeft(),
             QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));

    AboutBox->move(40, 50);
    QTest::mouseClick(AboutBox->ui.OKButton, Qt::LeftButton);
    QVERIFY(!AboutBox->isVisible());
    Form1->ui.About1->trigger();
    QVERIFY(AboutBox->isVisible());
    QCOMPARE(AboutBox->pos(), QPoint(40, 50));
}

void NavigationTest::about_while_shown_changes_nothing()
{
    Form1->ui.About1->trigger();
    AboutBox->move(60, 70);
    // Made after the first opening, so the zeros below cover the repeated commands alone. A quick
    // hide and show at the same place would pass the checks on visibility and position but not
    // these.
    ShowCounter shown(AboutBox);
    Form1->ui.About1->trigger();
    choose(Form1->ui.RadioButton2);
    Form2->ui.About1->trigger();
    QVERIFY(AboutBox->isVisible());
    QCOMPARE(AboutBox->pos(), QPoint(60, 70));
    QCOMPARE(shown.shows, 0);
    QCOMPARE(shown.hides, 0);
}

void NavigationTest::notes_commands_data()
{
    QTest::addColumn<bool>("fromSchottky");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("memo");
    // Gives six rows, two windows by three commands. The command column holds the action's object
    // name, and the memo column names the one text box that should be visible afterwards.
    for (bool schottky : {false, true}) {
        const char* window = schottky ? "Schottky window: " : "pn window: ";
        QTest::addRow("%susage", window) << schottky << "Tutorial1"
                                         << "使い方"
                                         << "Memo2";
        QTest::addRow("%supdate history", window) << schottky << "N2"
                                                  << "更新履歴"
                                                  << "Memo1";
        QTest::addRow("%sterms", window) << schottky << "N3"
                                         << "著作権等"
                                         << "Memo3";
    }
}

void NavigationTest::notes_commands()
{
    QFETCH(bool, fromSchottky);
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(QString, memo);
    QMainWindow* window = Form1;
    if (fromSchottky) {
        choose(Form1->ui.RadioButton2);
        window = Form2;
    }
    // Whatever page was open before, exactly the chosen one shows.
    for (const char* before : {"N3", "Tutorial1", "N2"}) {
        // The three pages opened first include the one under test, so choosing a page that is
        // already open is covered too.
        action(window, before)->trigger();
        action(window, qPrintable(command))->trigger();
        QVERIFY(Form3->isVisible());
        QCOMPARE(Form3->windowTitle(), caption);
        for (const char* name : {"Memo1", "Memo2", "Memo3"})
            QCOMPARE(Form3->findChild<QPlainTextEdit*>(name)->isVisible(), memo == name);
    }
    QCOMPARE(Form3->pos(), QPoint(154, 149));
    QVERIFY(!AboutBox->isVisible());
}

void NavigationTest::notes_page_switches_in_place()
{
    Form1->ui.N2->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    Form3->move(200, 210);
    // Counts from after the first opening: changing the page must not hide and show the window
    // again.
    ShowCounter shown(Form3);
    Form1->ui.Tutorial1->trigger();
    QCOMPARE(Form3->pos(), QPoint(200, 210));
    QCOMPARE(Form3->windowTitle(), QString("使い方"));
    QVERIFY(Form3->ui.Memo2->isVisible());
    QVERIFY(!Form3->ui.Memo1->isVisible());
    QCOMPARE(shown.shows, 0);

    // Hidden with OK, it opens again where it was, on the page now chosen.
    QTest::mouseClick(Form3->ui.Button1, Qt::LeftButton);
    QVERIFY(!Form3->isVisible());
    Form1->ui.N3->trigger();
    QVERIFY(Form3->isVisible());
    QCOMPARE(Form3->pos(), QPoint(200, 210));
    QCOMPARE(Form3->windowTitle(), QString("著作権等"));
    QVERIFY(Form3->ui.Memo3->isVisible());
}

void NavigationTest::notes_minimised_stays_minimised()
{
    Form1->ui.N2->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    Form3->showMinimized();
    QVERIFY(Form3->isMinimized());
    Form1->ui.N3->trigger();
    QVERIFY(Form3->isMinimized());
    QCOMPARE(Form3->windowTitle(), QString("著作権等"));
    // isHidden() reads the memo's own state, so the change of page can be checked although the
    // window stays minimised.
    QVERIFY(Form3->ui.Memo1->isHidden());
    QVERIFY(!Form3->ui.Memo3->isHidden());
}

void NavigationTest::notes_and_about_shared_by_both_windows()
{
    Form1->ui.N3->trigger();
    Form1->ui.About1->trigger();
    // Hides the pn window, which must not take along the two windows opened from its menu.
    choose(Form1->ui.RadioButton2);
    QVERIFY(Form3->isVisible());
    QVERIFY(AboutBox->isVisible());
    QCOMPARE(Form3->windowTitle(), QString("著作権等"));
    QVERIFY(Form3->ui.Memo3->isVisible());

    // The other window's command acts on the same Form3, and the caption and page it sets must
    // still be there after switching back.
    Form2->ui.N2->trigger();
    choose(Form2->ui.RadioButton1);
    QCOMPARE(Form3->windowTitle(), QString("更新履歴"));
    QVERIFY(Form3->ui.Memo1->isVisible());
    QVERIFY(AboutBox->isVisible());
}

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
