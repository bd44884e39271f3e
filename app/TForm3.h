#pragma once

#include "ui_TForm3.h"

#include <QWidget>

// The notes window: update history, usage or terms of use, one text box at a
// time. The menu commands choose the page and the caption.
class TForm3 : public QWidget {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);

    Ui::TForm3 ui;

    void Button1Click();

    // The first showing puts the window at its designed place and outer
    // size (frame included); later ones leave it where and as large as the
    // user left it.
    void setVisible(bool visible) override;

private:
    bool placed_ = false;
};
