#include "pn/TForm1.h"

#include "gui/WindowRunHost.h"
#include "pn/PnKind.h"
#include "pn/PnRun.h"

#include <QGuiApplication>
#include <QPalette>

TForm1::TForm1(QWidget* parent) : AnalysisWindow(parent)
{
    ui.setupUi(this);
    // The client area is in the system colour for highlighted text.
    setUpWindow({{334, 105}, {617, 505}, QGuiApplication::palette().color(QPalette::HighlightedText)},
                {ui.Exit1, ui.About1, ui.Tutorial1, ui.N2, ui.N3, ui.Button3, ui.Button4, ui.Button5, ui.Panel4});

    // The inputs, then the results at equilibrium and under the applied
    // voltage (left column, then right), as "結果をコピー" lists them.
    setFieldLines({
        {nullptr, ui.Label1, ui.Edit1, ui.Label2},
        {nullptr, ui.Label3, ui.Edit2, nullptr},
        {nullptr, ui.Label4, ui.Edit3, ui.Label5},
        {nullptr, ui.Label6, ui.Edit4, ui.Label8},
        {nullptr, ui.Label7, ui.Edit5, ui.Label9},
        {nullptr, ui.Label11, ui.Edit6, ui.Label10},
        {ui.Label12, ui.Label13, ui.Edit7, ui.Label21},
        {ui.Label12, ui.Label14, ui.Edit10, ui.Label22},
        {ui.Label12, ui.Label15, ui.Edit11, ui.Label23},
        {ui.Label16, ui.Label17, ui.Edit12, ui.Label24},
        {ui.Label16, ui.Label18, ui.Edit13, ui.Label25},
        {ui.Label16, ui.Label19, ui.Edit8, ui.Label26},
        {ui.Label16, ui.Label20, ui.Edit9, ui.Label27},
    });

    // The diffusion potential from the doping of the two density fields.
    setUpJunction({&kav::depletion::pnJunction, ui.Edit3, BuiltInPotentialDialog::Junction::Pn, [this] {
                       return BuiltInPotentialDialog::WindowEntries{ui.Edit4->text(), ui.Edit5->text()};
                   }});

    onClick(ui.Button1, &TForm1::Button1Click);
    onClick(ui.Button2, &TForm1::Button2Click);
    onChecked(ui.RadioButton2, &TForm1::RadioButton2Click);
}

void TForm1::Button1Click()
{
    runKeepingProfile([this] { kav::RunPn(calculation_, runHost()); },
                      [this] {
                          ProfileRun run;
                          kav::pnLayers(calculation_, run.layers);
                          run.va = calculation_.Va;
                          run.biasColor = kav::pnKind().biasColor(calculation_.Va);
                          run.kind = QStringLiteral("ｐｎ接合ダイオード");
                          return run;
                      });
}

void TForm1::Button2Click()
{
    // The list holds boxes 7 to 13 only, not the inputs.
    clearDiagram(700, kav::pn::kResultEdits);
}

void TForm1::RadioButton2Click()
{
    announceDiodeTypeSwitch();
}
