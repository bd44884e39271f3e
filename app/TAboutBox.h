#pragma once

#include "ui_TAboutBox.h"

#include <QDialog>

// The About box: program name, version and maker.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    Ui::TAboutBox ui;
};
