#pragma once

#include "ui_TForm1.h"

#include "common/PnCalculation.h"

#include <QMainWindow>

#include <memory>

class QtCanvas;
class WindowRunHost;

// The pn-junction analysis window and the program's main window.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    Ui::TForm1 ui;

    // The client area's drawing surface and the Run's record.
    QtCanvas& canvas() { return *canvas_; }
    const kav::PnCalculation& calculation() const { return calculation_; }

    void Button1Click(); // Run
    void Button2Click(); // Clear
    void Button3Click(); // Details: hide the legend
    void Button5Click(); // show the legend
    void RadioButton2Click();
    void Button4Click();
    void Exit1Click();
    void About1Click();
    void Tutorial1Click();
    void N2Click();
    void N3Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RadioButton2Toggled(bool checked);

    QtCanvas* canvas_ = nullptr;
    std::unique_ptr<WindowRunHost> host_;
    kav::PnCalculation calculation_;
};
