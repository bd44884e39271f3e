#include "app/TAboutBox.h"

#include "gui/TitleBar.h"
#include "gui/WindowLook.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace {

constexpr QSize kClientSize(298, 197);

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    // The font first: the controls are made in it rather than changed to it.
    applyWindowLook(this);
    ui.setupUi(this);
    ui.ProgramIcon->setPixmap(programIconPixmap());

    // The controls keep their places in a client area under the title bar.
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != client_)
            child->setParent(client_);
    }
    setTitleBarButtons(this, TitleBarButtons::CloseOnly);
    client_->setGeometry(QRect(QPoint(0, titleBarHeight()), kClientSize));
    setFixedSize(kClientSize.width(), kClientSize.height() + titleBarHeight());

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
        // The four texts are as wide as they need, one line high; measured
        // only now, as the box may never be shown.
        fitLabelsToText(this);
        // Centred with its frame: the window manager tells the frame's size
        // before the box is mapped.
        const QMargins frame = windowFrameMargins(this);
        const QSize outer = size().grownBy(frame);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        placeFrame(this,
                   QPoint(std::max(0, (screen.width() - outer.width()) / 2),
                          std::max(0, (screen.height() - outer.height()) / 2)),
                   frame);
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
