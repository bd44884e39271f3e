/*
 * Serves a Run from a window's controls and logs what passes through. Reads land in pending_ until
 * the first result is written; pending_ is then copied to record_, and later reads and results go
 * there directly. beginRun() has to precede each Run, or committed_ stays true from the last one
 * and new reads mix into its record.
 */
#include "gui/WindowRunHost.h"

#include "gui/Dialogs.h"
#include "gui/QtCanvas.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <stdexcept>

namespace {

// "Edit" and 7 look up "Edit7". A missing name, or a control of another class, throws
// std::logic_error, so callers never get null.
template <class T>
T* control(QWidget* window, const char* kind, int number)
{
    const QString name = QString::fromLatin1(kind) + QString::number(number);
    T* found = window->findChild<T*>(name);
    if (!found)
        throw std::logic_error("no control " + name.toStdString());
    return found;
}

} // namespace

WindowRunHost::WindowRunHost(QWidget* window, QtCanvas& canvas) : window_(window), canvas_(canvas)
{
}

void WindowRunHost::beginRun()
{
    pending_ = Record();
    committed_ = false;
}

void WindowRunHost::forgetRun()
{
    record_ = Record();
    hasRecord_ = false;
}

std::string WindowRunHost::editText(int edit) const
{
    const QString text = control<QLineEdit>(window_, "Edit", edit)->text();
    // After the first result, the record itself takes what is read.
    Record& into = committed_ ? record_ : pending_;
    // Reading the same edit twice keeps the later text.
    into.inputs.insert(edit, text);
    return text.toStdString();
}

void WindowRunHost::setEditText(int edit, const std::string& text)
{
    if (!committed_) {
        committed_ = true;
        // pending_ holds no results, so this copy also drops those of the previous Run.
        record_ = pending_;
        hasRecord_ = true;
    }
    const QString shown = QString::fromStdString(text);
    record_.results.insert(edit, shown);
    // Shown from its first character: a text wider than the field would
    // otherwise be scrolled to its end.
    auto* field = control<QLineEdit>(window_, "Edit", edit);
    field->setText(shown);
    field->setCursorPosition(0);
}

bool WindowRunHost::isRadioChecked(int radio) const
{
    const bool checked = control<QRadioButton>(window_, "RadioButton", radio)->isChecked();
    Record& into = committed_ ? record_ : pending_;
    into.radios.insert(radio, checked);
    return checked;
}

void WindowRunHost::showCannotComputeMessage()
{
    Dialogs::instance().showCannotCompute(window_);
}

void WindowRunHost::showMathError(const std::string& text)
{
    Dialogs::instance().showMathError(QString::fromStdString(text), programFileNameText());
}

kav::Canvas& WindowRunHost::canvas()
{
    return canvas_;
}
