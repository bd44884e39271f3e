#include "app/Application.h"

#include "gui/Command.h"
#include "gui/Fonts.h"
#include "gui/Translations.h"
#include "gui/WindowLook.h"
#include "app/Globals.h"
#include "app/ProgramOptions.h"
#include "app/ProgramWindows.h"
#include "pn/TForm1.h"
#include "common/Exceptions.h"
#include "common/NumberText.h"
#include "common/ProgramInfo.h"

#include <QLocale>
#include <QTimer>

#include <exception>
#include <optional>
#include <string>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Only the Exit commands end the program; hiding the main window does not.
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    runCommand([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void initialiseProgram()
{
    // Number entry and display follow the user's decimal separator when it is
    // a single plain character.
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() > 0x20 && point.at(0).unicode() < 0x7f)
        kav::setDecimalSeparator(static_cast<char>(point.at(0).unicode()));
    installFontSubstitution();
    installWindowFontAsApplicationFont();
    installJapaneseTranslations();
    // The program's icon also on the windows that have none of their own:
    // message boxes and file dialogs.
    QApplication::setWindowIcon(programIcon());
}

int runProgram(int argc, char** argv)
{
    if (const std::optional<int> status = answerBeforeStart(argc, argv))
        return *status;
    // On Wayland the window is matched to its desktop entry, and its icon, by this name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kav::ProgramDesktopId));
    Application app(argc, argv);
    initialiseProgram();

    // The four windows, in this order, all hidden; the first is the main
    // window and appears when the event loop starts. They go with the
    // application object, last created first.
    std::optional<ProgramWindows> windows;
    try {
        windows.emplace();
        QTimer::singleShot(0, Form1, [] { Form1->show(); });
        app.exec();
    } catch (const kav::Exception& e) {
        showErrorDialog(e.message(), e.quotedAt(), e.quotedLength());
    } catch (const std::exception& e) {
        showErrorDialog(e.what());
    }
    return 0;
}
