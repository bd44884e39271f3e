#pragma once

#include "ui_TForm2.h"

#include <QMainWindow>

// The Schottky-junction analysis window.
class TForm2 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    Ui::TForm2 ui;
};
