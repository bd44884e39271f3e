#include "app/Application.h"

#include "app/Command.h"
#include "app/Fonts.h"
#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/Messages.h"
#include "common/NumberText.h"

#include <QLocale>

#include <exception>
#include <string>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Only the Exit commands end the program; hiding the main window does not.
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    std::string message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const kav::Exception& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = e.what();
    }
    kav::fpu::resetEnvironment();
    showErrorDialog(message);
    return false;
}

QString applicationTitleText()
{
    return QString::fromStdString(
        kav::applicationTitle(QCoreApplication::applicationFilePath().toStdString()));
}

QString programFileNameText()
{
    return QString::fromStdString(
        kav::programFileName(QCoreApplication::applicationFilePath().toStdString()));
}

void initialiseProgram()
{
    // Number entry and display follow the user's decimal separator when it is
    // a single plain character.
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() > 0x20 && point.at(0).unicode() < 0x7f)
        kav::setDecimalSeparator(static_cast<char>(point.at(0).unicode()));
    installFontSubstitution();
}
