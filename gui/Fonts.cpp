#include "gui/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

#include <utility>
#include <vector>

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

void installWindowFontAsApplicationFont()
{
    // The classes a desktop theme may give fonts of their own; Qt forgets
    // them when the application's font changes.
    static const char* const kThemed[] = {
        "QMenuBar",
        "QMenuItem",
        "QLabel",
        "QTipLabel",
        "QStatusBar",
        "QTabButton",
        "QMdiSubWindowTitleBar",
        "QDockWidgetTitle",
        "QPushButton",
        "QCheckBox",
        "QRadioButton",
        "QToolButton",
        "QAbstractItemView",
        "QListView",
        "QHeaderView",
        "QListBox",
        "QComboMenuItem",
        "QComboLineEdit",
        "QSmallFont",
        "QMiniFont",
    };
    // Windows of their own that take no font from a parent.
    static const char* const kOwnWindows[] = {"QMenu", "QMessageBox"};

    const QFont desktop = QApplication::font();
    std::vector<std::pair<const char*, QFont>> kept;
    for (const char* name : kOwnWindows)
        kept.emplace_back(name, QApplication::font(name));
    for (const char* name : kThemed) {
        const QFont font = QApplication::font(name);
        if (font != desktop)
            kept.emplace_back(name, font);
    }
    QApplication::setFont(windowFont());
    for (const auto& [name, font] : kept)
        QApplication::setFont(font, name);
}
