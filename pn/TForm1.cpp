#include "pn/TForm1.h"

#include "gui/WindowRunHost.h"
#include "pn/PnRun.h"

#include <QGuiApplication>
#include <QPalette>

TForm1::TForm1(QWidget* parent) : AnalysisWindow(parent)
{
    ui.setupUi(this);
    // The client area is in the system colour for highlighted text.
    setUpWindow({{334, 105}, {617, 505}, QGuiApplication::palette().color(QPalette::HighlightedText)},
                {ui.Exit1, ui.About1, ui.Tutorial1, ui.N2, ui.N3, ui.Button3, ui.Button4, ui.Button5, ui.Panel4});

    onClick(ui.Button1, &TForm1::Button1Click);
    onClick(ui.Button2, &TForm1::Button2Click);
    onChecked(ui.RadioButton2, &TForm1::RadioButton2Click);
}

void TForm1::Button1Click()
{
    kav::RunPn(calculation_, runHost());
}

void TForm1::Button2Click()
{
    clearDiagram(700, {ui.Edit7, ui.Edit8, ui.Edit9, ui.Edit10, ui.Edit11, ui.Edit12, ui.Edit13});
}

void TForm1::RadioButton2Click()
{
    announceDiodeTypeSwitch();
}
