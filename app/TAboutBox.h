#pragma once

#include "ui_TAboutBox.h"

#include <QDialog>

class QKeyEvent;

// The About box: program name, version and maker. Never modal; OK, Enter and
// the close box hide it.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    Ui::TAboutBox ui;

    void OKButtonClick();

    // Centres the box on the screen the first time it is shown; afterwards
    // it comes back where it was left.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool placed_ = false;
};
