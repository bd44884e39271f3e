#include "app/Application.h"

#include "app/Command.h"
#include "app/Fonts.h"
#include "app/Globals.h"
#include "app/TAboutBox.h"
#include "app/TForm3.h"
#include "pn/TForm1.h"
#include "schottky/TForm2.h"
#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/Messages.h"
#include "common/NumberText.h"

#include <QLocale>
#include <QTimer>

#include <exception>
#include <memory>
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

int runProgram(int argc, char** argv)
{
    Application app(argc, argv);
    initialiseProgram();

    // The four windows, in this order, all hidden; the first is the main
    // window and appears when the event loop starts.
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TAboutBox> aboutBox;
    std::unique_ptr<TForm3> form3;
    try {
        form1 = std::make_unique<TForm1>();
        Form1 = form1.get();
        form2 = std::make_unique<TForm2>();
        Form2 = form2.get();
        aboutBox = std::make_unique<TAboutBox>();
        AboutBox = aboutBox.get();
        form3 = std::make_unique<TForm3>();
        Form3 = form3.get();

        QTimer::singleShot(0, Form1, [] { Form1->show(); });
        app.exec();
    } catch (const kav::Exception& e) {
        showErrorDialog(e.message());
    } catch (const std::exception& e) {
        showErrorDialog(e.what());
    }

    // The windows go with the application object, last created first.
    Form3 = nullptr;
    AboutBox = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
    form3.reset();
    aboutBox.reset();
    form2.reset();
    form1.reset();
    return 0;
}
