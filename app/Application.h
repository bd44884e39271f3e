#pragma once

#include <QApplication>
#include <QString>

// The application object. Window commands catch their own exceptions
// (runCommand); notify() is the last safety net for anything else that would
// unwind through Qt.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// One-time settings of the process: decimal separator from the locale,
// font substitution, the window font as the application's font, Qt's
// Japanese translations, the program's icon as every window's default.
// Called by the start-up; tests may call it too.
void initialiseProgram();

// The whole program: answers --help and --version, or refuses to start
// without a display (answerBeforeStart); otherwise creates the application
// object and the four windows, runs the event loop, returns 0.
int runProgram(int argc, char** argv);
