#include "app/TForm3.h"

TForm3::TForm3(QWidget* parent) : QWidget(parent)
{
    ui.setupUi(this);
}
