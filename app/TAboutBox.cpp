#include "app/TAboutBox.h"

#include "gui/Fonts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include <algorithm>

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    Q_INIT_RESOURCE(info);
    ui.setupUi(this);
    applyWindowFont(this);
    setFixedSize(298, 197);

    // The four texts are as wide as they need, one line high.
    for (QLabel* label : {ui.ProductName, ui.Version, ui.Copyright, ui.Label1})
        label->resize(label->sizeHint().width(), 12);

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
        // The outer size includes the frame, known once the native window
        // exists (as far as the window system tells it before mapping).
        create();
        const QMargins frame = windowHandle()->frameMargins();
        const QSize outer = size().grownBy(frame);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(std::max(0, (screen.width() - outer.width()) / 2),
             std::max(0, (screen.height() - outer.height()) / 2));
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
