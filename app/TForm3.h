#pragma once

#include "ui_TForm3.h"

#include <QWidget>

// The notes window: update history, usage or terms of use.
class TForm3 : public QWidget {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);

    Ui::TForm3 ui;
};
