// The floor of start-up: the pn-junction window's controls from the same
// layout file, in the same font, shown as a plain main window with no program
// logic, no other window, no drawing surface. Ends at its first mapped
// window, as the start-up probe does.

#include "FirstMapExit.h"

#include "ui_TForm1.h"

#include <QApplication>
#include <QFont>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    exitAtFirstMappedWindow();
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QMainWindow window;
    Ui::TForm1 ui;
    ui.setupUi(&window);
    window.show();
    return app.exec();
}
