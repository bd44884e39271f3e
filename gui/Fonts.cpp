#include "gui/Fonts.h"

#include <QFont>
#include <QWidget>

namespace {

const char* const kFamily = "ＭＳ Ｐゴシック";

} // namespace

void installFontSubstitution()
{
    static const bool done = [] {
        QFont::insertSubstitution(QString::fromUtf8(kFamily), QStringLiteral("IPAPGothic"));
        return true;
    }();
    (void)done;
}

QFont windowFont()
{
    installFontSubstitution();
    QFont font(QString::fromUtf8(kFamily));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    return font;
}

void applyWindowFont(QWidget* window)
{
    window->setFont(windowFont());
}
