#include "gui/WindowRunHost.h"

#include "gui/Dialogs.h"
#include "gui/QtCanvas.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <stdexcept>

namespace {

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

std::string WindowRunHost::editText(int edit) const
{
    return control<QLineEdit>(window_, "Edit", edit)->text().toStdString();
}

void WindowRunHost::setEditText(int edit, const std::string& text)
{
    // Shown from its first character: a text wider than the field would
    // otherwise be scrolled to its end.
    auto* field = control<QLineEdit>(window_, "Edit", edit);
    field->setText(QString::fromStdString(text));
    field->setCursorPosition(0);
}

bool WindowRunHost::isRadioChecked(int radio) const
{
    return control<QRadioButton>(window_, "RadioButton", radio)->isChecked();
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
