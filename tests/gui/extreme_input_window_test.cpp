// Runs in the real windows whose band diagrams reach the ends of the 32-bit
// pixel range: texts placed just below INT_MAX or just above INT_MIN must be
// placed without signed overflow (the sanitizer build halts on it), and the
// Run must finish with every result written and no message box.
// The windows are driven by object name only.

#include "gui/RecordingDialogs.h"
#include "app/Application.h"
#include "app/Globals.h"
#include "app/ProgramWindows.h"
#include "pn/TForm1.h"
#include "schottky/TForm2.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

using Texts = std::vector<std::pair<QString, QString>>; // object name, text

Q_DECLARE_METATYPE(Texts)

class ExtremeInputWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void run_reaches_the_ends_of_the_pixel_range_data();
    void run_reaches_the_ends_of_the_pixel_range();

private:
    RecordingDialogs dialogs;
    std::unique_ptr<ProgramWindows> windows;
};

void ExtremeInputWindowTest::initTestCase()
{
    initialiseProgram();
    Dialogs::setInstance(&dialogs);
    windows = std::make_unique<ProgramWindows>();
}

void ExtremeInputWindowTest::cleanupTestCase()
{
    windows.reset();
    Dialogs::setInstance(nullptr);
}

void ExtremeInputWindowTest::run_reaches_the_ends_of_the_pixel_range_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typeButton"); // Schottky semiconductor type, or empty
    QTest::addColumn<Texts>("inputs");
    QTest::addColumn<Texts>("results");

    // Fermi-level label at y = 2147483640.
    QTest::newRow("pn, diffusion potential 21474835.25")
        << "Form1"
        << "" << Texts{{"Edit1", "0.1"},  {"Edit2", "11.8"}, {"Edit3", "21474835.25"},
                       {"Edit4", "1e15"}, {"Edit5", "1e18"}, {"Edit6", "0.5"}}
        << Texts{{"Edit7", "5295128.00833961"}, {"Edit10", "5289.83817016944"},   {"Edit11", "5289838.17016944"},
                 {"Edit8", "5295127.94669621"}, {"Edit9", "0.00197308169040913"}, {"Edit12", "5289.83810858762"},
                 {"Edit13", "5289838.10858762"}};
    // Band-edge labels at y = 2147483645 and y = -2147483631.
    QTest::newRow("Schottky n, diffusion potential 42949671")
        << "Form2"
        << "RadioButton3"
        << Texts{{"Edit1", "0.1"}, {"Edit2", "42949671"}, {"Edit3", "11.8"}, {"Edit4", "1e16"}, {"Edit5", "0.5"}}
        << Texts{{"Edit7", "2366870.10968206"}, {"Edit8", "2366870.09590506"}, {"Edit9", "0.00441415015470248"}};
    QTest::newRow("Schottky p, diffusion potential 42949671")
        << "Form2"
        << "RadioButton4"
        << Texts{{"Edit1", "0.1"}, {"Edit2", "42949671"}, {"Edit3", "11.8"}, {"Edit6", "1e16"}, {"Edit5", "0.5"}}
        << Texts{{"Edit7", "2366870.10968206"}, {"Edit8", "2366870.09590506"}, {"Edit9", "0.00441415015470248"}};
    // The biased picture only: labels at y = 2147483644.
    QTest::newRow("Schottky n, applied voltage -42949670")
        << "Form2"
        << "RadioButton3"
        << Texts{{"Edit1", "0.1"}, {"Edit2", "0.6"}, {"Edit3", "11.8"}, {"Edit4", "1e16"}, {"Edit5", "-42949670"}}
        << Texts{{"Edit7", "279.750022174024"}, {"Edit8", "2366870.09866046"}, {"Edit9", "0.00441415014956373"}};
}

void ExtremeInputWindowTest::run_reaches_the_ends_of_the_pixel_range()
{
    QFETCH(QString, window);
    QFETCH(QString, typeButton);
    QFETCH(Texts, inputs);
    QFETCH(Texts, results);

    QWidget* form = window == "Form1" ? static_cast<QWidget*>(Form1) : static_cast<QWidget*>(Form2);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    if (!typeButton.isEmpty()) {
        auto* type = form->findChild<QRadioButton*>(typeButton);
        QVERIFY(type);
        type->click();
        QVERIFY(type->isChecked());
    }
    for (const auto& [name, text] : inputs) {
        auto* edit = form->findChild<QLineEdit*>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->setText(text);
    }
    dialogs.boxes.clear();

    auto* run = form->findChild<QPushButton*>("Button1");
    QVERIFY(run);
    run->click();
    // The drawing reaches the screen too.
    QCoreApplication::processEvents();

    QVERIFY2(dialogs.boxes.empty(), qPrintable(dialogs.boxes.empty() ? QString() : dialogs.boxes.front().text));
    for (const auto& [name, text] : results)
        QCOMPARE(form->findChild<QLineEdit*>(name)->text(), text);
    form->hide();
}

QTEST_MAIN(ExtremeInputWindowTest)
#include "extreme_input_window_test.moc"
