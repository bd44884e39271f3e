#include "app/Navigation.h"

#include "app/Globals.h"
#include "app/TAboutBox.h"
#include "app/TForm3.h"
#include "pn/TForm1.h"
#include "schottky/TForm2.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

namespace {

// A hidden window appears in front and active; a shown one (minimised
// included) is neither moved nor raised.
void makeVisible(QWidget* window)
{
    if (window->isVisible())
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// Closing the main window: the end of the program is queued; the running
// command goes on, and the event loop ends once it has returned. Form1 itself
// stays as it is.
void closeMainWindow()
{
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// Closing any other window hides it. No close event is sent, so a window
// whose window-manager close runs Exit is not sent back into Exit.
void closeWindow(QWidget* window)
{
    window->hide();
}

} // namespace

namespace Navigation {

void switchToSchottky()
{
    makeVisible(Form2);
    Form1->hide();
    // Form2's own type again; this button has no handler, so no switch back.
    Form2->ui.RadioButton2->setChecked(true);
}

void switchToPn()
{
    makeVisible(Form1);
    Form2->hide();
    Form1->ui.RadioButton1->setChecked(true);
}

void exitFromForm1()
{
    closeWindow(Form2);
    closeMainWindow();
    closeWindow(Form3);
    closeWindow(AboutBox);
}

void exitFromForm2()
{
    closeMainWindow();
    closeWindow(Form2);
    closeWindow(Form3);
    closeWindow(AboutBox);
}

void showAbout()
{
    makeVisible(AboutBox);
}

void showNotes(NotesPage page)
{
    auto& ui = Form3->ui;
    makeVisible(Form3);
    ui.Memo1->setVisible(page == NotesPage::History);
    switch (page) {
    case NotesPage::Usage:
        Form3->setWindowTitle(QStringLiteral("使い方"));
        break;
    case NotesPage::History:
        Form3->setWindowTitle(QStringLiteral("更新履歴"));
        break;
    case NotesPage::Terms:
        Form3->setWindowTitle(QStringLiteral("著作権等"));
        break;
    }
    ui.Memo2->setVisible(page == NotesPage::Usage);
    ui.Memo3->setVisible(page == NotesPage::Terms);
}

} // namespace Navigation
