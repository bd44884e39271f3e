#include "app/TForm3.h"

#include "gui/Fonts.h"

#include <QWindow>

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window)
{
    ui.setupUi(this);
    applyWindowFont(this);
    // 544 x 375 with the frame, as far as the window system tells the frame
    // before the window is first shown.
    create();
    resize(QSize(544, 375).shrunkBy(windowHandle()->frameMargins()));
    move(154, 149);
    connect(ui.Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::Button1Click()
{
    hide();
}
