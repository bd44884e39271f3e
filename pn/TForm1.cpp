#include "pn/TForm1.h"

#include "gui/Command.h"
#include "pn/PnRun.h"
#include "gui/Fonts.h"
#include "app/Navigation.h"
#include "gui/QtCanvas.h"
#include "gui/WindowRunHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    ui.setupUi(this);
    applyWindowFont(this);

    // A title bar without buttons: minimise and maximise would bring a
    // system menu and its close box with them. The Exit commands end the
    // program.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // The client area: 617 x 505 below the menu bar, in the highlighted-text
    // colour; the window is sized to fit it.
    ui.centralwidget->setFixedSize(617, 505);
    ui.centralwidget->setBackgroundRole(QPalette::HighlightedText);
    ui.centralwidget->setAutoFillBackground(true);
    // Child controls would inherit that role: panels and the group box keep
    // the ordinary window colour.
    for (QWidget* child : ui.centralwidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setBackgroundRole(QPalette::Window);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(334, 105);

    QPalette groupPalette = ui.GroupBox1->palette();
    groupPalette.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    ui.GroupBox1->setPalette(groupPalette);

    ui.Button5->hide();

    canvas_ = new QtCanvas(ui.centralwidget);
    host_ = std::make_unique<WindowRunHost>(this, *canvas_);

    connect(ui.Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui.Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui.Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ui.Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(ui.Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(ui.RadioButton2, &QRadioButton::toggled, this, &TForm1::RadioButton2Toggled);
    connect(ui.Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(ui.About1, &QAction::triggered, this, &TForm1::About1Click);
    connect(ui.Tutorial1, &QAction::triggered, this, &TForm1::Tutorial1Click);
    connect(ui.N2, &QAction::triggered, this, &TForm1::N2Click);
    connect(ui.N3, &QAction::triggered, this, &TForm1::N3Click);
}

TForm1::~TForm1() = default;

void TForm1::Button1Click()
{
    runCommand([this] { kav::RunPn(calculation_, *host_); });
}

void TForm1::Button2Click()
{
    runCommand([this] {
        canvas_->setPenColor(kav::colors::White);
        canvas_->rectangle(0, 0, 700, 700);
        for (QLineEdit* edit : {ui.Edit7, ui.Edit8, ui.Edit9, ui.Edit10, ui.Edit11, ui.Edit12, ui.Edit13})
            edit->setText(QString());
    });
}

void TForm1::Button3Click()
{
    runCommand([this] {
        ui.Panel4->hide();
        ui.Button3->hide();
        ui.Button5->show();
    });
}

void TForm1::Button5Click()
{
    runCommand([this] {
        ui.Panel4->show();
        ui.Button3->show();
        ui.Button5->hide();
    });
}

void TForm1::RadioButton2Toggled(bool checked)
{
    // The switch runs whenever the button becomes checked, by mouse, keyboard
    // or program.
    if (checked)
        RadioButton2Click();
}

void TForm1::RadioButton2Click()
{
    runCommand(Navigation::switchToSchottky);
}

void TForm1::Button4Click()
{
    runCommand(Navigation::exitFromForm1);
}

void TForm1::Exit1Click()
{
    runCommand(Navigation::exitFromForm1);
}

void TForm1::About1Click()
{
    runCommand(Navigation::showAbout);
}

void TForm1::Tutorial1Click()
{
    runCommand([] { Navigation::showNotes(Navigation::NotesPage::Usage); });
}

void TForm1::N2Click()
{
    runCommand([] { Navigation::showNotes(Navigation::NotesPage::History); });
}

void TForm1::N3Click()
{
    runCommand([] { Navigation::showNotes(Navigation::NotesPage::Terms); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The main window is never just hidden by a close. A close request from
    // the window manager runs the Exit command; a close from the program is
    // the request to end it.
    event->ignore();
    if (event->spontaneous())
        Button4Click();
    else
        QCoreApplication::quit();
}
