#pragma once

#include "common/SchottkyCalculation.h"
#include "ui_TForm2.h"

#include <QMainWindow>

class QCloseEvent;
class QtCanvas;

// The Schottky-junction analysis window: semiconductor type, five inputs,
// three results and the band diagram drawn on the client area.
class TForm2 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    Ui::TForm2 ui;

    // The client area's drawing surface and the record the last Run filled.
    QtCanvas& canvas() { return *canvas_; }
    const kav::SchottkyCalculation& calculation() const { return calculation_; }

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton1Click();
    void Button4Click();
    void Exit1Click();
    void About1Click();
    void Tutorial1Click();
    void N2Click();
    void N3Click();

protected:
    // The window manager's close does what Exit does.
    void closeEvent(QCloseEvent* event) override;

private:
    QtCanvas* canvas_;
    kav::SchottkyCalculation calculation_;
};
