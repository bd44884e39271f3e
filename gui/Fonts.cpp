#include "gui/Fonts.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

const char* const kFamily = "ＭＳ Ｐゴシック";

// Gives every menu and message box the window font as it is made (before it
// is first shown), unless the program gave it a font of its own. They are
// windows of their own and take no font from the window they belong to,
// only the application's, which a desktop theme may set after start-up.
class PopupFont : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && (qobject_cast<QMenu*>(watched) || qobject_cast<QMessageBox*>(watched))) {
            auto* popup = static_cast<QWidget*>(watched);
            if (!popup->testAttribute(Qt::WA_SetFont))
                popup->setFont(windowFont());
        }
        return false;
    }
};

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

    const QFont desktop = QApplication::font();
    std::vector<std::pair<const char*, QFont>> kept;
    for (const char* name : kThemed) {
        const QFont font = QApplication::font(name);
        if (font != desktop)
            kept.emplace_back(name, font);
    }
    QApplication::setFont(windowFont());
    for (const auto& [name, font] : kept)
        QApplication::setFont(font, name);

    static PopupFont* popups = [] {
        auto* filter = new PopupFont(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    (void)popups;
}