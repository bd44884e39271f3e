#pragma once

#include "common/SchottkyCalculation.h"
#include "gui/AnalysisWindow.h"
#include "ui_TForm2.h"

// The Schottky-junction analysis window: semiconductor type, five inputs,
// three results and the band diagram drawn on the client area.
class TForm2 : public AnalysisWindow {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    Ui::TForm2 ui;

    // The record the last Run filled.
    const kav::SchottkyCalculation& calculation() const { return calculation_; }

    void Button1Click();      // Run
    void Button2Click();      // Clear
    void RadioButton3Click(); // n-type chosen
    void RadioButton4Click(); // p-type chosen
    void RadioButton1Click(); // switch to the pn-junction window

private:
    kav::SchottkyCalculation calculation_;
};
