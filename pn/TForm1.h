#pragma once

#include "ui_TForm1.h"

#include "common/PnCalculation.h"
#include "gui/AnalysisWindow.h"

// The pn-junction analysis window and the program's main window.
class TForm1 : public AnalysisWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    Ui::TForm1 ui;

    // The record the last Run filled.
    const kav::PnCalculation& calculation() const { return calculation_; }

    void Button1Click();      // Run
    void Button2Click();      // Clear
    void RadioButton2Click(); // switch to the Schottky window

private:
    kav::PnCalculation calculation_;
};
