// "ドーピングと温度から計算..." in both analysis windows, offscreen: the
// diffusion-potential field's context menu, the dialog filled from the
// window, its values against the formulas evaluated in MPFR from the
// literature's parameters written here, "設定" writing the field, and the
// entries it refuses with the default error dialog.

#include "common/Messages.h"
#include "common/NumberText.h"
#include "gui/BuiltInPotentialDialog.h"
#include "gui/Translations.h"
#include "tests/MpfrReal.h"
#include "tests/SemiconductorReference.h"
#include "tests/gui/AnalysisWindowFixture.h"
#include "tests/gui/WindowMenus.h"

#include <QComboBox>
#include <QLabel>

using mpfrreal::Real;
using mpfrreal::relativeError;

namespace {

using namespace semiref;

// The material of a label the dialog shows: "GaAs".
const Params& paramsOfLabel(const QString& label)
{
    return paramsOf(label.toLower().toStdString());
}

// A value as the dialog shows it, read back.
double valueOf(const QString& text)
{
    return kav::toDouble(kav::numberFromText(text.toStdString()));
}

constexpr double kTolerance = 1e-12;

} // namespace

class BuiltInPotentialDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void field_menu_is_qts_own_then_ours_data();
    void field_menu_is_qts_own_then_ours();
    void values_from_the_window_and_set_writes_the_field_data();
    void values_from_the_window_and_set_writes_the_field();
    void bad_entries_get_the_error_dialog_data();
    void bad_entries_get_the_error_dialog();
    void degenerate_doping_is_a_warning_data();
    void degenerate_doping_is_a_warning();
    void choices_kept_between_openings_densities_taken_anew();

private:
    BuiltInPotentialDialog* openDialog(AnalysisWindow& form, const QString& which);
    template <class T>
    T* in(QWidget* dialog, const char* name)
    {
        T* found = dialog->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    RecordingDialogs dialogs;
};

void BuiltInPotentialDialogTest::initTestCase()
{
    installFontSubstitution();
    // Qt's own items in Japanese, as the program shows them.
    installJapaneseTranslations();
    Dialogs::setInstance(&dialogs);
}

void BuiltInPotentialDialogTest::cleanupTestCase()
{
    Dialogs::setInstance(nullptr);
}

void BuiltInPotentialDialogTest::init()
{
    kav::setDecimalSeparator('.');
    dialogs.boxes.clear();
}

void BuiltInPotentialDialogTest::cleanup()
{
    menus::closeMenus();
    kav::setDecimalSeparator('.');
}

BuiltInPotentialDialog* BuiltInPotentialDialogTest::openDialog(AnalysisWindow& form, const QString& which)
{
    menus::rightClick(form.findChild<QLineEdit*>(menus::vbiField(which)));
    QMenu* menu = menus::shownMenu();
    if (!menu)
        return nullptr;
    QAction* item = menu->findChild<QAction*>("VbiFromDoping1");
    if (!item)
        return nullptr;
    item->trigger();
    menus::closeMenus();
    auto* dialog = form.findChild<BuiltInPotentialDialog*>("BuiltInPotentialDialog");
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

void BuiltInPotentialDialogTest::field_menu_is_qts_own_then_ours_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("selected"); // the field's text selected before the click
    QTest::addColumn<bool>("ours");     // the item follows Qt's
    QTest::newRow("pn, diffusion potential") << "pn"
                                             << "Edit3" << false << true;
    QTest::newRow("pn, diffusion potential, text selected") << "pn"
                                                            << "Edit3" << true << true;
    QTest::newRow("Schottky, diffusion potential, text selected") << "schottky"
                                                                  << "Edit2" << true << true;
    QTest::newRow("pn, area: Qt's menu alone") << "pn"
                                               << "Edit1" << true << false;
    QTest::newRow("Schottky, a result field: Qt's menu alone") << "schottky"
                                                               << "Edit7" << false << false;
}

// The menu shown holds every item of Qt's menu for that field, in its
// order, texts (Japanese) and states, and then ours on the diffusion
// potential only.
void BuiltInPotentialDialogTest::field_menu_is_qts_own_then_ours()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(bool, selected);
    QFETCH(bool, ours);
    auto form = menus::openWindow(window);
    QVERIFY(form);
    auto* edit = form->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    if (selected)
        edit->selectAll();
    const auto items = [](const QMenu& menu) {
        QStringList list;
        for (QAction* a : menu.actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (off)"));
        return list;
    };
    QStringList expected = items(*std::unique_ptr<QMenu>(edit->createStandardContextMenu()));
    QVERIFY(expected.size() > 5);
    QVERIFY(!expected.join("").contains("Undo")); // Qt's texts are the Japanese ones
    if (ours)
        expected << "-"
                 << "ドーピングと温度から計算...";

    menus::rightClick(edit);
    QMenu* menu = menus::shownMenu();
    QVERIFY(menu);
    QCOMPARE(items(*menu), expected);
    QCOMPARE(menu->findChild<QAction*>("VbiFromDoping1") != nullptr, ours);
    if (ours)
        QCOMPARE(menu->actions().last()->objectName(), QString("VbiFromDoping1"));
    QVERIFY(dialogs.boxes.empty());
}

void BuiltInPotentialDialogTest::values_from_the_window_and_set_writes_the_field_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("type"); // Schottky: "n" or "p"
    QTest::addColumn<QString>("nd");   // typed into the window
    QTest::addColumn<QString>("na");
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<int>("niChoice"); // the textbook value's place in the list; -1: a number
    QTest::addColumn<QString>("niText");
    QTest::addColumn<double>("ni300");    // the value the choice stands for
    QTest::addColumn<QString>("barrier"); // "" (pn), "height V", "work φm χ" (χ "-": the material's)
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("shown"); // Vbi as the field shows it, where known to the digit

    QTest::newRow("pn, the window's defaults") << "pn"
                                               << ""
                                               << "1e15"
                                               << "1e18"
                                               << "Si"
                                               << "300" << 0 << "" << 9.65e9 << "" << QChar('.') << "0.775771174777424";
    QTest::newRow("pn, Si, Sze 1981's nᵢ") << "pn"
                                           << ""
                                           << "1e16"
                                           << "1e17"
                                           << "Si"
                                           << "300" << 2 << "" << 1.45e10 << "" << QChar('.') << "";
    QTest::newRow("pn, Ge at 350 K, nᵢ typed") << "pn"
                                               << ""
                                               << "2e16"
                                               << "5e16"
                                               << "Ge"
                                               << "350" << -1 << "2.5e13" << 2.5e13 << "" << QChar('.') << "";
    QTest::newRow("pn, GaAs at 250 K, decimal comma") << "pn"
                                                      << ""
                                                      << "1e16"
                                                      << "2,5e16"
                                                      << "GaAs"
                                                      << "250" << 1 << "" << 1.8e6 << "" << QChar(',') << "";
    QTest::newRow("Schottky n, barrier 0.8 V")
        << "schottky"
        << "n"
        << "1e16"
        << "1e16"
        << "Si"
        << "300" << 0 << "" << 9.65e9 << "height 0.8" << QChar('.') << "0.594232186448057";
    QTest::newRow("Schottky n, work function 5.1 eV")
        << "schottky"
        << "n"
        << "1e16"
        << "3e15"
        << "Si"
        << "300" << 0 << "" << 9.65e9 << "work 5.1 -" << QChar('.') << "0.844232186448057";
    QTest::newRow("Schottky p, Si at 400 K, barrier 0.6 V")
        << "schottky"
        << "p"
        << "1e16"
        << "5e15"
        << "Si"
        << "400" << 0 << "" << 9.65e9 << "height 0.6" << QChar('.') << "";
    QTest::newRow("Schottky p, GaAs, work function 4.5 eV, affinity 4.0 eV")
        << "schottky"
        << "p"
        << "1e16"
        << "1e16"
        << "GaAs"
        << "300" << 0 << "" << 2.1e6 << "work 4.5 4.0" << QChar('.') << "";
}

// The dialog opens with the window's densities (the chosen type's for a
// Schottky junction); nᵢ(T), Eg(T), kT/q, the barrier and Vbi agree with
// the formulas; "設定" writes Vbi's text into the field and nothing else:
// no Run until Run is pressed, which then reads it.
void BuiltInPotentialDialogTest::values_from_the_window_and_set_writes_the_field()
{
    QFETCH(QString, window);
    QFETCH(QString, type);
    QFETCH(QString, nd);
    QFETCH(QString, na);
    QFETCH(QString, material);
    QFETCH(QString, temperature);
    QFETCH(int, niChoice);
    QFETCH(QString, niText);
    QFETCH(double, ni300);
    QFETCH(QString, barrier);
    QFETCH(QChar, separator);
    QFETCH(QString, shown);
    kav::setDecimalSeparator(separator.toLatin1());
    auto form = menus::openWindow(window);
    QVERIFY(form);
    const bool pn = window == "pn";
    form->findChild<QLineEdit*>("Edit4")->setText(nd);
    form->findChild<QLineEdit*>(pn ? "Edit5" : "Edit6")->setText(na);
    if (type == "p")
        QTest::mouseClick(form->findChild<QRadioButton*>("RadioButton4"), Qt::LeftButton, {}, QPoint(6, 8));
    QLineEdit* vbiField = form->findChild<QLineEdit*>(menus::vbiField(window));
    const QString vbiBefore = vbiField->text();

    BuiltInPotentialDialog* dialog = openDialog(*form, window);
    QVERIFY(dialog);
    if (pn) {
        QCOMPARE(in<QLineEdit>(dialog, "NdEdit")->text(), nd);
        QCOMPARE(in<QLineEdit>(dialog, "NaEdit")->text(), na);
    } else {
        QCOMPARE(in<QLineEdit>(dialog, "DensityEdit")->text(), type == "n" ? nd : na);
        QCOMPARE(in<QLabel>(dialog, "TypeLabel")->text(), type == "n" ? QString("ｎ型半導体") : QString("ｐ型半導体"));
        QCOMPARE(in<QLabel>(dialog, "DensityLabel")->text(),
                 type == "n" ? QString("ドナー密度") : QString("アクセプタ密度"));
    }
    // Nothing computed into the window yet.
    QCOMPARE(vbiField->text(), vbiBefore);

    auto* materials = in<QComboBox>(dialog, "MaterialBox");
    materials->setCurrentIndex(materials->findText(material));
    QCOMPARE(materials->currentText(), material);
    in<QLineEdit>(dialog, "TemperatureEdit")->setText(temperature);
    auto* models = in<QComboBox>(dialog, "NiModelBox");
    models->setCurrentIndex(niChoice < 0 ? models->count() - 1 : niChoice);
    if (niChoice < 0)
        in<QLineEdit>(dialog, "NiValueEdit")->setText(niText);
    const QStringList b = barrier.split(' ');
    if (b[0] == "height") {
        in<QRadioButton>(dialog, "BarrierHeightRadio")->click();
        in<QLineEdit>(dialog, "BarrierHeightEdit")->setText(b[1]);
    } else if (b[0] == "work") {
        in<QRadioButton>(dialog, "WorkFunctionRadio")->click();
        in<QLineEdit>(dialog, "WorkFunctionEdit")->setText(b[1]);
        if (b[2] != "-")
            in<QLineEdit>(dialog, "AffinityEdit")->setText(b[2]);
        else
            QCOMPARE(valueOf(in<QLineEdit>(dialog, "AffinityEdit")->text()), paramsOfLabel(material).chi);
    }

    // The reference.
    const Params& p = paramsOfLabel(material);
    const double T = valueOf(temperature);
    const Real vt = kTq(T), gap = eg(p, T), n_i = ni(p, ni300, T);
    Real vbi, barrierHeight;
    if (pn) {
        vbi = vt * log(Real(valueOf(na)) * Real(valueOf(nd)) / (n_i * n_i));
    } else {
        const bool n = type == "n";
        if (b[0] == "height")
            barrierHeight = Real(valueOf(b[1]));
        else {
            const Real chi = b[2] == "-" ? Real(p.chi) : Real(valueOf(b[2]));
            barrierHeight = n ? Real(valueOf(b[1])) - chi : gap + chi - Real(valueOf(b[1]));
        }
        const Real states = Real(n ? p.nc300 : p.nv300) * threeHalves(T);
        vbi = barrierHeight - vt * log(states / Real(valueOf(n ? nd : na)));
    }
    const QString vbiText = in<QLabel>(dialog, "VbiResult")->text();
    QVERIFY2(relativeError(valueOf(vbiText), vbi) <= kTolerance, qPrintable(vbiText));
    QVERIFY(relativeError(valueOf(in<QLabel>(dialog, "NiResult")->text()), n_i) <= kTolerance);
    QVERIFY(relativeError(valueOf(in<QLabel>(dialog, "EgResult")->text()), gap) <= kTolerance);
    QVERIFY(relativeError(valueOf(in<QLabel>(dialog, "ThermalVoltageResult")->text()), vt) <= kTolerance);
    if (!pn)
        QVERIFY(relativeError(valueOf(in<QLabel>(dialog, "BarrierResult")->text()), barrierHeight) <= kTolerance);
    if (!shown.isEmpty())
        QCOMPARE(vbiText, shown);
    QVERIFY(vbiText.contains(separator));
    QVERIFY(!in<QLabel>(dialog, "WarningLabel")->isVisible());

    QTest::mouseClick(in<QPushButton>(dialog, "SetButton"), Qt::LeftButton);
    QVERIFY(dialogs.boxes.empty());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(vbiField->text(), vbiText);
    // Nothing ran: no result, no diagram.
    QVERIFY(form->findChild<QLineEdit*>("Edit7")->text().isEmpty());
    QVERIFY(fixture::allBackground(form->canvas().image()));

    // The Run reads the text as written (under a reverse voltage, which
    // every diffusion potential here allows).
    form->findChild<QLineEdit*>(pn ? "Edit6" : "Edit5")->setText("-1");
    menus::run(*form);
    QVERIFY(dialogs.boxes.empty());
    QVERIFY(!form->findChild<QLineEdit*>("Edit7")->text().isEmpty());
}

void BuiltInPotentialDialogTest::bad_entries_get_the_error_dialog_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field"); // of the dialog
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: the conversion error of the text, as a Run shows it

    QTest::newRow("temperature not a number") << "pn"
                                              << "TemperatureEdit"
                                              << "abc"
                                              << "";
    QTest::newRow("temperature empty") << "schottky"
                                       << "TemperatureEdit"
                                       << ""
                                       << "";
    QTest::newRow("temperature below the range") << "pn"
                                                 << "TemperatureEdit"
                                                 << "20"
                                                 << "温度は 50 K から 1000 K までの数で入力してください";
    QTest::newRow("temperature above the range") << "schottky"
                                                 << "TemperatureEdit"
                                                 << "1e4"
                                                 << "温度は 50 K から 1000 K までの数で入力してください";
    QTest::newRow("donor density zero") << "pn"
                                        << "NdEdit"
                                        << "0"
                                        << "ドナー密度は正の数で入力してください";
    QTest::newRow("acceptor density negative") << "pn"
                                               << "NaEdit"
                                               << "-1e16"
                                               << "アクセプタ密度は正の数で入力してください";
    QTest::newRow("density beyond the double range") << "pn"
                                                     << "NaEdit"
                                                     << "1e400"
                                                     << "浮動小数点数のオーバーフロー";
    QTest::newRow("Schottky density not a number") << "schottky"
                                                   << "DensityEdit"
                                                   << "1e16x"
                                                   << "";
    QTest::newRow("pn: Na·Nd below nᵢ²") << "pn"
                                         << "NdEdit"
                                         << "10"
                                         << "この条件では拡散電位が正になりません (空乏層ができません)";
    QTest::newRow("Schottky: barrier below the Fermi level's distance") << "schottky"
                                                                        << "BarrierHeightEdit"
                                                                        << "0.1"
                                                                        << "この条件では拡散電位が正になりません "
                                                                           "(空乏層ができません)";
}

// "設定" with an entry that cannot be used: the default error dialog with
// the program's title, the field left as it was, the dialog still open for
// the entry to be mended, and no results shown for it.
void BuiltInPotentialDialogTest::bad_entries_get_the_error_dialog()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    auto form = menus::openWindow(window);
    QVERIFY(form);
    QLineEdit* vbiField = form->findChild<QLineEdit*>(menus::vbiField(window));
    BuiltInPotentialDialog* dialog = openDialog(*form, window);
    QVERIFY(dialog);
    QVERIFY(!in<QLabel>(dialog, "VbiResult")->text().isEmpty());
    in<QLineEdit>(dialog, field.toLatin1().constData())->setText(text);
    QVERIFY(in<QLabel>(dialog, "VbiResult")->text().isEmpty());

    QTest::mouseClick(in<QPushButton>(dialog, "SetButton"), Qt::LeftButton);
    QCOMPARE(dialogs.boxes.size(), std::size_t(1));
    const std::string expected
        = message.isEmpty() ? kav::conversionErrorMessage(text.toStdString()) : message.toStdString();
    QCOMPARE(dialogs.boxes[0].kind, QString("error"));
    QCOMPARE(dialogs.boxes[0].text, QString::fromStdString(kav::errorDialogText(expected)));
    QCOMPARE(dialogs.boxes[0].caption, applicationTitleText());
    QCOMPARE(vbiField->text(), QString("0.6"));
    QVERIFY(dialog->isVisible());
    dialogs.boxes.clear();

    // Mended, it sets.
    dialog->reject();
    dialog = openDialog(*form, window);
    QVERIFY(dialog);
    const QMap<QString, QString> usable{{"TemperatureEdit", "300"},
                                        {"NdEdit", "1e15"},
                                        {"NaEdit", "1e18"},
                                        {"DensityEdit", "1e16"},
                                        {"BarrierHeightEdit", "0.8"}};
    in<QLineEdit>(dialog, field.toLatin1().constData())->setText(usable.value(field));
    QTest::mouseClick(in<QPushButton>(dialog, "SetButton"), Qt::LeftButton);
    QVERIFY(dialogs.boxes.empty());
    QVERIFY(vbiField->text() != "0.6");
}

void BuiltInPotentialDialogTest::degenerate_doping_is_a_warning_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field"); // of the window
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::newRow("pn, defaults") << "pn"
                                  << "Edit5"
                                  << "1e18"
                                  << "";
    QTest::newRow("pn, acceptors 1e19")
        << "pn"
        << "Edit5"
        << "1e19"
        << "アクセプタ密度 1E19 ｃｍ-3 は縮退の目安 0.05 Nv = 1.33E18 ｃｍ-3 を超えています";
    QTest::newRow("Schottky n, donors 1e19")
        << "schottky"
        << "Edit4"
        << "1e19"
        << "ドナー密度 1E19 ｃｍ-3 は縮退の目安 0.05 Nc = 1.43E18 ｃｍ-3 を超えています";
}

// A density past the degeneracy limit is said beside the results, which
// stand; "設定" still writes the field.
void BuiltInPotentialDialogTest::degenerate_doping_is_a_warning()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, density);
    QFETCH(QString, warning);
    auto form = menus::openWindow(window);
    QVERIFY(form);
    form->findChild<QLineEdit*>(field)->setText(density);
    BuiltInPotentialDialog* dialog = openDialog(*form, window);
    QVERIFY(dialog);
    auto* label = in<QLabel>(dialog, "WarningLabel");
    QCOMPARE(label->isVisible(), !warning.isEmpty());
    if (!warning.isEmpty())
        QVERIFY2(label->text().startsWith(warning), qPrintable(label->text()));
    const QString vbi = in<QLabel>(dialog, "VbiResult")->text();
    QVERIFY(!vbi.isEmpty());
    QTest::mouseClick(in<QPushButton>(dialog, "SetButton"), Qt::LeftButton);
    QVERIFY(dialogs.boxes.empty());
    QCOMPARE(form->findChild<QLineEdit*>(menus::vbiField(window))->text(), vbi);
}

// Closed and opened again, the dialog keeps the material, temperature and
// nᵢ chosen and takes the densities as the window holds them now.
void BuiltInPotentialDialogTest::choices_kept_between_openings_densities_taken_anew()
{
    auto form = menus::openWindow("pn");
    QVERIFY(form);
    BuiltInPotentialDialog* dialog = openDialog(*form, "pn");
    QVERIFY(dialog);
    in<QComboBox>(dialog, "MaterialBox")->setCurrentIndex(1);
    in<QComboBox>(dialog, "NiModelBox")->setCurrentIndex(1);
    in<QLineEdit>(dialog, "TemperatureEdit")->setText("350");
    QTest::mouseClick(in<QPushButton>(dialog, "CloseButton"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(form->findChild<QLineEdit*>("Edit3")->text(), QString("0.6"));

    form->findChild<QLineEdit*>("Edit4")->setText("3e16");
    QCOMPARE(openDialog(*form, "pn"), dialog);
    QCOMPARE(in<QComboBox>(dialog, "MaterialBox")->currentText(), QString("Ge"));
    QCOMPARE(in<QComboBox>(dialog, "NiModelBox")->currentIndex(), 1);
    QCOMPARE(in<QLineEdit>(dialog, "NiValueEdit")->text(), QString("2.4e13"));
    QCOMPARE(in<QLineEdit>(dialog, "TemperatureEdit")->text(), QString("350"));
    QCOMPARE(in<QLineEdit>(dialog, "NdEdit")->text(), QString("3e16"));
    QVERIFY(dialogs.boxes.empty());
}

QTEST_MAIN(BuiltInPotentialDialogTest)
#include "builtin_potential_dialog_test.moc"
