#include "app/TAboutBox.h"

#include "gui/TitleBar.h"
#include "gui/WindowLook.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    // The font first: the controls are made in it rather than changed to it.
    applyWindowLook(this);
    ui.setupUi(this);
    ui.ProgramIcon->setPixmap(programIconPixmap());
    setTitleBarButtons(this, TitleBarButtons::CloseOnly);
    setFixedSize(298, 197);
    // The four texts are as wide as they need, one line high.
    fitLabelsToText(this);

    connect(ui.OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::OKButtonClick()
{
    setResult(QDialog::Accepted);
    close();
}

void TAboutBox::setVisible(bool visible)
{
    if (visible && !placed_) {
        placed_ = true;
        // Centred with its frame: the window manager tells the frame's size
        // before the box is mapped.
        const QSize outer = size().grownBy(windowFrameMargins(this));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(std::max(0, (screen.width() - outer.width()) / 2), std::max(0, (screen.height() - outer.height()) / 2));
    }
    QDialog::setVisible(visible);
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // Escape is not a way out of this box; Enter presses OK.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
