#include "schottky/TForm2.h"

#include "gui/WindowRunHost.h"
#include "schottky/SchottkyKind.h"
#include "schottky/SchottkyRun.h"

TForm2::TForm2(QWidget* parent) : AnalysisWindow(parent)
{
    ui.setupUi(this);
    setUpWindow({{332, 105}, {609, 505}, Qt::white},
                {ui.Exit1, ui.About1, ui.Tutorial1, ui.N2, ui.N3, ui.Button3, ui.Button4, ui.Button5, ui.Panel5});

    // The semiconductor type and the inputs (the density of the chosen type
    // only), then the results, as "結果をコピー" lists them.
    setFieldLines({
        {nullptr, ui.GroupBox2, ui.GroupBox2, nullptr},
        {nullptr, ui.Label1, ui.Edit1, ui.Label2},
        {nullptr, ui.Label3, ui.Edit2, ui.Label4},
        {nullptr, ui.Label5, ui.Edit3, nullptr},
        {nullptr, ui.Label6, ui.Edit4, ui.Label7},
        {nullptr, ui.Label10, ui.Edit6, ui.Label7},
        {nullptr, ui.Label8, ui.Edit5, ui.Label9},
        {ui.Label12, ui.Label13, ui.Edit7, ui.Label17},
        {ui.Label14, ui.Label15, ui.Edit8, ui.Label18},
        {ui.Label14, ui.Label16, ui.Edit9, ui.Label19},
    });

    // The diffusion potential from the doping of the chosen type's density.
    setUpJunction({&kav::depletion::schottkyJunction, ui.Edit2, BuiltInPotentialDialog::Junction::Schottky, [this] {
                       return BuiltInPotentialDialog::WindowEntries{ui.Edit4->text(), ui.Edit6->text(),
                                                                    ui.RadioButton4->isChecked()
                                                                        ? kav::semiconductor::DopingType::P
                                                                        : kav::semiconductor::DopingType::N};
                   }});

    onClick(ui.Button1, &TForm2::Button1Click);
    onClick(ui.Button2, &TForm2::Button2Click);
    onChecked(ui.RadioButton1, &TForm2::RadioButton1Click);
    onChecked(ui.RadioButton3, &TForm2::RadioButton3Click);
    onChecked(ui.RadioButton4, &TForm2::RadioButton4Click);
}

void TForm2::Button1Click()
{
    runKeepingProfile([this] { kav::RunSchottky(calculation_, runHost()); },
                      [this] {
                          // The branch the Run took: the type its radio buttons read.
                          const bool nType = runHost().lastRun()->radios.value(kav::schottky::kNTypeRadio);
                          ProfileRun run;
                          kav::schottkyLayers(calculation_, nType, run.layers);
                          run.va = calculation_.Va;
                          run.biasColor = kav::schottkyKind().biasColor(calculation_.Va);
                          run.kind = QStringLiteral("ショットキー接合ダイオード (%1)")
                                         .arg((nType ? ui.RadioButton3 : ui.RadioButton4)->text());
                          return run;
                      });
}

void TForm2::Button2Click()
{
    // Only left of x = 600: a diagram reaching further keeps that part.
    clearDiagram(600, kav::schottky::kResultEdits);
}

void TForm2::RadioButton3Click()
{
    // The type handlers change visibility only, so a hidden density box keeps its text for when
    // its type is chosen again. Label7 belongs to both density rows, so neither handler touches
    // it.
    ui.Label10->hide();
    ui.Edit6->hide();
    ui.Label6->show();
    ui.Edit4->show();
}

void TForm2::RadioButton4Click()
{
    ui.Label6->hide();
    ui.Edit4->hide();
    ui.Label10->show();
    ui.Edit6->show();
}

void TForm2::RadioButton1Click()
{
    announceDiodeTypeSwitch();
}
