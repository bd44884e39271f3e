#include "schottky/TForm2.h"

#include "gui/Command.h"
#include "schottky/SchottkyRun.h"
#include "gui/Fonts.h"
#include "app/Navigation.h"
#include "gui/QtCanvas.h"
#include "gui/WindowRunHost.h"
#include "common/Canvas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPalette>

#include <algorithm>

namespace {

// Client area in white; panels keep the system face colour, group boxes the
// menu colour.
void setColours(QWidget* client)
{
    const QColor face = QApplication::palette().color(QPalette::Window);
    const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    for (QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QPalette p = child->palette();
        p.setColor(QPalette::Window, qobject_cast<QGroupBox*>(child) ? menu : face);
        child->setPalette(p);
    }
}

// Run a click handler when a radio button becomes checked, by the user or by
// the program.
void onChecked(QRadioButton* button, TForm2* form, void (TForm2::*handler)())
{
    QObject::connect(button, &QRadioButton::toggled, form, [form, handler](bool checked) {
        if (checked)
            (form->*handler)();
    });
}

} // namespace

TForm2::TForm2(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      canvas_(nullptr)
{
    ui.setupUi(this);
    applyWindowFont(this);
    setColours(ui.centralwidget);
    // Labels are as wide as their text needs in this font.
    for (QLabel* label : ui.centralwidget->findChildren<QLabel*>())
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(332, 105);

    canvas_ = new QtCanvas(ui.centralwidget);

    connect(ui.Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(ui.Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(ui.Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(ui.Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
    connect(ui.Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
    onChecked(ui.RadioButton1, this, &TForm2::RadioButton1Click);
    onChecked(ui.RadioButton3, this, &TForm2::RadioButton3Click);
    onChecked(ui.RadioButton4, this, &TForm2::RadioButton4Click);
    connect(ui.Exit1, &QAction::triggered, this, &TForm2::Exit1Click);
    connect(ui.About1, &QAction::triggered, this, &TForm2::About1Click);
    connect(ui.Tutorial1, &QAction::triggered, this, &TForm2::Tutorial1Click);
    connect(ui.N2, &QAction::triggered, this, &TForm2::N2Click);
    connect(ui.N3, &QAction::triggered, this, &TForm2::N3Click);
}

void TForm2::Button1Click()
{
    runCommand([this] {
        WindowRunHost host(this, *canvas_);
        kav::RunSchottky(calculation_, host);
    });
}

void TForm2::Button2Click()
{
    runCommand([this] {
        canvas_->setPenColor(kav::colors::White);
        canvas_->rectangle(0, 0, 600, 600);
        ui.Edit7->setText(QString());
        ui.Edit8->setText(QString());
        ui.Edit9->setText(QString());
    });
}

void TForm2::Button3Click()
{
    ui.Panel5->hide();
    ui.Button3->hide();
    ui.Button5->show();
}

void TForm2::Button5Click()
{
    ui.Panel5->show();
    ui.Button3->show();
    ui.Button5->hide();
}

void TForm2::RadioButton3Click()
{
    ui.Label10->hide();
    ui.Edit6->hide();
    ui.Label6->show();
    ui.Edit4->show();
}

void TForm2::RadioButton4Click()
{
    ui.Label6->hide();
    ui.Edit4->hide();
    ui.Label10->show();
    ui.Edit6->show();
}

void TForm2::RadioButton1Click()
{
    runCommand(&Navigation::switchToPn);
}

void TForm2::Button4Click()
{
    runCommand(&Navigation::exitFromForm2);
}

void TForm2::Exit1Click()
{
    runCommand(&Navigation::exitFromForm2);
}

void TForm2::About1Click()
{
    runCommand(&Navigation::showAbout);
}

void TForm2::Tutorial1Click()
{
    runCommand([] { Navigation::showNotes(Navigation::NotesPage::Usage); });
}

void TForm2::N2Click()
{
    runCommand([] { Navigation::showNotes(Navigation::NotesPage::History); });
}

void TForm2::N3Click()
{
    runCommand([] { Navigation::showNotes(Navigation::NotesPage::Terms); });
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // A close request from outside (the window manager; the window has no
    // close box) ends the program as Exit does, so the program never runs on
    // with no window shown. Exit hides this window without closing it.
    event->ignore();
    Exit1Click();
}
