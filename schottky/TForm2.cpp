#include "schottky/TForm2.h"

TForm2::TForm2(QWidget* parent) : QMainWindow(parent)
{
    ui.setupUi(this);
}
