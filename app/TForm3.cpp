#include "app/TForm3.h"

#include "app/Fonts.h"

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window)
{
    ui.setupUi(this);
    applyWindowFont(this);
    move(154, 149);
    connect(ui.Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::Button1Click()
{
    hide();
}
