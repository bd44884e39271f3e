#include "soak/WindowSoak.h"

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/Messages.h"
#include "common/RecordingHost.h"
#include "gui/Command.h"
#include "pn/PnRun.h"
#include "schottky/SchottkyRun.h"
#include "app/Globals.h"
#include "pn/TForm1.h"
#include "schottky/TForm2.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

using Field = RandomTexts::Field;

struct Input {
    const char* edit;
    Field field;
};

// The same box number can hold different quantities in the two windows: Edit2 is the permittivity
// here and the potential in the Schottky window. The tables must therefore stay separate and
// follow each form.
constexpr Input kPnInputs[] = {
    {"Edit1", Field::Area},    {"Edit2", Field::Permittivity}, {"Edit3", Field::Potential},
    {"Edit4", Field::Density}, {"Edit5", Field::Density},      {"Edit6", Field::Voltage},
};
constexpr Input kSchottkyInputs[] = {
    {"Edit1", Field::Area},    {"Edit2", Field::Potential}, {"Edit3", Field::Permittivity},
    {"Edit4", Field::Density}, {"Edit5", Field::Voltage},   {"Edit6", Field::Density},
};

// Edit boxes of each window: six inputs, then the results.
constexpr int kPnEdits = 13;
// In both windows the results start at Edit7, which run and clear rely on when they take Edit1 to
// Edit6 as the inputs.
constexpr int kSchottkyEdits = 9;
constexpr std::size_t kMaxReports = 20;

template <class T>
T* control(QWidget* form, const QString& name)
{
    // A missing control means the form and this code disagree on names, so the program stops with
    // status 2 instead of counting a mismatch.
    T* found = form->findChild<T*>(name);
    if (!found) {
        std::fprintf(stderr, "kavrelon_soak: no control %s in %s\n", qPrintable(name), qPrintable(form->objectName()));
        std::exit(2);
    }
    return found;
}

QLineEdit* edit(QWidget* form, int n)
{
    return control<QLineEdit>(form, QStringLiteral("Edit%1").arg(n));
}

QWidget* pnWindow()
{
    return Form1;
}
QWidget* schottkyWindow()
{
    return Form2;
}

// A text for a report: control characters escaped, long texts cut.
std::string shown(const QString& text)
{
    std::string out;
    // Going by code points keeps a character outside the 16-bit range whole. The limit counts
    // UTF-8 bytes before each character is added: 81 ASCII characters still appear in full, and an
    // 82nd is replaced by "...".
    for (char32_t c : text.toUcs4()) {
        if (out.size() > 80) {
            out += "...";
            break;
        }
        // A tab, for example, comes out as \x09, so control characters cannot disturb the report's
        // layout.
        if (c < 0x20 || c == 0x7f)
            out += QStringLiteral("\\x%1").arg(static_cast<unsigned>(c), 2, 16, QLatin1Char('0')).toStdString();
        else
            out += QString::fromUcs4(&c, 1).toStdString();
    }
    return '"' + out + '"';
}

std::string shown(const std::string& text)
{
    return shown(QString::fromStdString(text));
}

} // namespace

WindowSoak::WindowSoak(std::uint64_t seed, char separator) : texts_(seed, separator)
{
    Dialogs::setInstance(&dialogs_);
}

WindowSoak::~WindowSoak()
{
    // The installed object is a member of this one, so it is withdrawn here, before dialogs_ is
    // destroyed.
    Dialogs::setInstance(nullptr);
}

QWidget* WindowSoak::shownWindow() const
{
    // Only the pn window is asked; whenever it is not visible, the Schottky window is taken to be
    // the one in use.
    return pnWindow()->isVisible() ? pnWindow() : schottkyWindow();
}

void WindowSoak::click(QWidget* form, const char* button)
{
    // The handler runs inside click(); processing events afterwards lets queued work, such as
    // repaints, happen before the caller looks at the window.
    control<QPushButton>(form, button)->click();
    QCoreApplication::processEvents();
}

void WindowSoak::mismatch(const std::string& what)
{
    // run raises counts_.runs before its click, so a difference carries the number of its own Run,
    // while one found by a Clear or a toggle carries that of the last Run before it.
    ++counts_.mismatches;
    if (reports_.size() < kMaxReports)
        reports_.push_back("run " + std::to_string(counts_.runs) + ": " + what);
}

void WindowSoak::step()
{
    QWidget* form = shownWindow();
    const bool pn = form == pnWindow();
    // Out of 1000 draws, 0 to 4 switch the window, 5 to 14 clear, 15 to 24 toggle the legend, and
    // the remaining 975 make a Run.
    const int r = texts_.below(1000);
    if (r < 5) {
        // The diode-type switch: the other window takes this one's place.
        ++counts_.switches;
        control<QRadioButton>(form, pn ? "RadioButton2" : "RadioButton1")->click();
        QCoreApplication::processEvents();
        QWidget* other = pn ? schottkyWindow() : pnWindow();
        if (form->isVisible() || !other->isVisible())
            mismatch("the diode-type switch did not swap the windows");
    } else if (r < 15) {
        clear(form, pn);
    } else if (r < 25) {
        ++counts_.legendToggles;
        // Button3 and Button5 take turns, so the one showing is clicked and afterwards exactly the
        // other must show. isVisibleTo asks about the button's own state relative to the form,
        // whether or not the form itself is on screen.
        const bool details = control<QPushButton>(form, "Button3")->isVisibleTo(form);
        click(form, details ? "Button3" : "Button5");
        if (control<QPushButton>(form, "Button3")->isVisibleTo(form) == details
            || control<QPushButton>(form, "Button5")->isVisibleTo(form) != details)
            mismatch("Details / show legend did not swap its buttons");
    } else {
        randomRun(form, pn);
    }
}

void WindowSoak::randomRun(QWidget* form, bool pn)
{
    // Half of these clicks on average hit the type already checked, so about one Schottky Run in
    // ten changes its type.
    if (!pn && texts_.chance(0.2))
        control<QRadioButton>(form, texts_.chance(0.5) ? "RadioButton3" : "RadioButton4")->click();
    const std::span<const Input> inputs
        = pn ? std::span<const Input>(kPnInputs) : std::span<const Input>(kSchottkyInputs);
    // Texts stay in their boxes from Run to Run. 20% of the draws refill all boxes with plausible
    // numbers, which ends a series of failures caused by one bad text; 10% refill all with any
    // text, and 70% change one to three boxes.
    const int r = texts_.below(100);
    if (r < 20) {
        // A fresh set of plausible numbers, as after correcting a mistake.
        for (const Input& in : inputs)
            control<QLineEdit>(form, in.edit)->setText(QString::fromStdString(texts_.plausible(in.field)));
    } else if (r < 30) {
        for (const Input& in : inputs)
            control<QLineEdit>(form, in.edit)->setText(QString::fromStdString(texts_.text(in.field)));
    } else {
        // The same box may be drawn twice, in which case the later text stands.
        for (int k = 1 + texts_.below(3); k > 0; --k) {
            const Input& in = inputs[texts_.below(static_cast<int>(inputs.size()))];
            control<QLineEdit>(form, in.edit)->setText(QString::fromStdString(texts_.text(in.field)));
        }
    }
    run(form, pn);
}

void WindowSoak::runWith(bool pnWanted, const char* typeButton, const std::map<std::string, std::string>& inputs)
{
    QWidget* form = pnWanted ? pnWindow() : schottkyWindow();
    // The switch has to be clicked in the window now showing: RadioButton1 exists there for going
    // to the pn window, RadioButton2 for going to the Schottky window.
    if (shownWindow() != form) {
        control<QRadioButton>(shownWindow(), pnWanted ? "RadioButton1" : "RadioButton2")->click();
        QCoreApplication::processEvents();
    }
    if (typeButton)
        control<QRadioButton>(form, typeButton)->click();
    // Boxes not named in the map keep what earlier Runs left in them, so the order of the calls
    // matters.
    for (const auto& [name, text] : inputs)
        control<QLineEdit>(form, QString::fromStdString(name))->setText(QString::fromStdString(text));
    run(form, pnWanted);
}

void WindowSoak::run(QWidget* form, bool pn)
{
    const int edits = pn ? kPnEdits : kSchottkyEdits;

    // The same Run without the window, from the window's texts as they stand.
    kav::RecordingHost host;
    for (int i = 1; i <= edits; ++i)
        host.edits[i] = edit(form, i)->text().toStdString();
    if (!pn) {
        host.radios[kav::schottky::kNTypeRadio] = control<QRadioButton>(form, "RadioButton3")->isChecked();
        host.radios[kav::schottky::kPTypeRadio] = control<QRadioButton>(form, "RadioButton4")->isChecked();
    }
    std::string error, errorKind;
    std::size_t quotedAt = std::string::npos, quotedLength = 0;
    kav::fpu::resetEnvironment();
    try {
        if (pn) {
            kav::PnCalculation c{};
            kav::RunPn(c, host);
        } else {
            kav::SchottkyCalculation c{};
            kav::RunSchottky(c, host);
        }
    } catch (const kav::EConvertError& e) {
        error = e.message();
        errorKind = "conversion error";
        quotedAt = e.quotedAt();
        quotedLength = e.quotedLength();
    } catch (const kav::Exception& e) {
        error = errorKind = e.message();
    } catch (const std::exception& e) {
        error = errorKind = e.what();
    }
    kav::fpu::resetEnvironment();

    std::vector<RecordedBox> expected;
    for (const kav::RecordingHost::Message& m : host.messages) {
        if (m.kind == "cannot_compute")
            expected.push_back({"cannot_compute", QString(), QString(), form});
        else
            expected.push_back({"math", QString::fromStdString(m.text), programFileNameText(), nullptr});
    }
    if (!errorKind.empty())
        expected.push_back({"error", errorBoxText(error, quotedAt, quotedLength), applicationTitleText(), nullptr});

    // The Run in the window.
    ++counts_.runs;
    if (pn)
        ++counts_.pnRuns;
    else if (host.radios[kav::schottky::kNTypeRadio])
        ++counts_.nRuns;
    else
        ++counts_.pRuns;
    dialogs_.boxes.clear();
    click(form, "Button1");

    std::string inputs;
    for (int i = 1; i <= 6; ++i)
        inputs += (i > 1 ? ", " : "") + shown(host.edits[i]);
    const std::string where = std::string(pn                                        ? "pn"
                                          : host.radios[kav::schottky::kNTypeRadio] ? "Schottky n"
                                                                                    : "Schottky p")
                              + " window, inputs " + inputs + ": ";

    for (int i = 1; i <= edits; ++i) {
        const QString actual = edit(form, i)->text();
        const std::string want = host.text(i);
        if (actual.toStdString() != want)
            mismatch(where + "Edit" + std::to_string(i) + " is " + shown(actual) + ", the core Run gives "
                     + shown(want));
    }
    if (dialogs_.boxes.size() != expected.size()) {
        mismatch(where + std::to_string(dialogs_.boxes.size()) + " message boxes, the core Run gives "
                 + std::to_string(expected.size()));
    } else {
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const RecordedBox& a = dialogs_.boxes[k];
            const RecordedBox& e = expected[k];
            if (a.kind != e.kind || a.text != e.text || a.caption != e.caption
                || (e.kind == "cannot_compute" && a.owner != e.owner))
                mismatch(where + "message box " + a.kind.toStdString() + " " + shown(a.text) + " (" + shown(a.caption)
                         + "), the core Run gives " + e.kind.toStdString() + " " + shown(e.text) + " ("
                         + shown(e.caption) + ")");
        }
    }

    for (const kav::RecordingHost::Message& m : host.messages)
        if (m.kind != "cannot_compute")
            ++counts_.sqrtBoxes;
    if (!errorKind.empty()) {
        ++counts_.failed;
        ++counts_.errors[errorKind];
    } else if (!host.messages.empty() && host.messages.front().kind == "cannot_compute") {
        ++counts_.refused;
    } else {
        ++counts_.computed;
    }
}

void WindowSoak::clear(QWidget* form, bool pn)
{
    ++counts_.clears;
    // The inputs are saved before the click, since Clear must leave them exactly as they were,
    // invalid texts included.
    std::vector<QString> inputs;
    for (int i = 1; i <= 6; ++i)
        inputs.push_back(edit(form, i)->text());
    click(form, "Button2");
    for (int i = 1; i <= 6; ++i)
        if (edit(form, i)->text() != inputs[static_cast<std::size_t>(i - 1)])
            mismatch("Clear changed input Edit" + std::to_string(i));
    // Covers Edit7 to Edit13 in the pn window and Edit7 to Edit9 in the Schottky window.
    for (int i = 7; i <= (pn ? kPnEdits : kSchottkyEdits); ++i)
        if (!edit(form, i)->text().isEmpty())
            mismatch("Clear left Edit" + std::to_string(i) + " holding " + shown(edit(form, i)->text()));
}
