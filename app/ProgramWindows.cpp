/*
 * Owns the four windows and keeps the global pointers in step with them. The constructor makes and
 * publishes the windows one by one, then connects their signals to the Navigation functions, which
 * work through those globals. The destructor and a failed construction both end in release().
 */
#include "app/ProgramWindows.h"

#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/TAboutBox.h"
#include "app/TForm3.h"
#include "pn/TForm1.h"
#include "schottky/TForm2.h"

ProgramWindows::ProgramWindows()
{
    try {
        form1_ = std::make_unique<TForm1>();
        Form1 = form1_.get();
        form2_ = std::make_unique<TForm2>();
        Form2 = form2_.get();
        aboutBox_ = std::make_unique<TAboutBox>();
        AboutBox = aboutBox_.get();
        form3_ = std::make_unique<TForm3>();
        Form3 = form3_.get();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so without this call
        // the globals would still point at windows already destroyed.
        release();
        throw;
    }
    // Comes last because the connections need Form1 and Form2, and the commands also use the other
    // two.
    connectCommands();
}

void ProgramWindows::connectCommands()
{
    // The windows announce the commands they share; the navigation carries
    // them out, each within the handler that announced it.
    QObject::connect(Form1, &AnalysisWindow::diodeTypeSwitchRequested, &Navigation::switchToSchottky);
    QObject::connect(Form2, &AnalysisWindow::diodeTypeSwitchRequested, &Navigation::switchToPn);
    QObject::connect(Form1, &AnalysisWindow::exitRequested, &Navigation::exitFromForm1);
    QObject::connect(Form2, &AnalysisWindow::exitRequested, &Navigation::exitFromForm2);
    for (AnalysisWindow* window : {static_cast<AnalysisWindow*>(Form1), static_cast<AnalysisWindow*>(Form2)}) {
        QObject::connect(window, &AnalysisWindow::aboutRequested, &Navigation::showAbout);
        QObject::connect(window, &AnalysisWindow::notesRequested, &Navigation::showNotes);
    }
}

ProgramWindows::~ProgramWindows()
{
    release();
}

void ProgramWindows::release()
{
    // The globals are emptied before the first window is destroyed, so code run during a window's
    // destruction finds null there rather than a dead window.
    Form3 = nullptr;
    AboutBox = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
    form3_.reset();
    aboutBox_.reset();
    form2_.reset();
    form1_.reset();
}
