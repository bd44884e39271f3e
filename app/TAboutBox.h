#pragma once

#include "ui_TAboutBox.h"

#include <QDialog>

class QKeyEvent;

// The About box: program name, version and maker, in a client area of
// 298 x 197 under the program's title bar with its close box. Never modal;
// OK, Enter and the close box hide it.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    Ui::TAboutBox ui;

    void OKButtonClick();

    // The controls' parent under the title bar.
    QWidget* clientArea() const { return client_; }

    // Centres the box (with its frame) on the screen the first time it is
    // shown; afterwards it comes back where it was left.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* client_ = nullptr;
    bool placed_ = false;
};
