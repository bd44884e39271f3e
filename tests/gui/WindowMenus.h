#pragma once

// The analysis windows by name, and their context menus opened as the
// platform opens them: a right click given to the control.

#include "pn/TForm1.h"
#include "schottky/TForm2.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace menus {

inline std::unique_ptr<AnalysisWindow> openWindow(const QString& which)
{
    std::unique_ptr<AnalysisWindow> form;
    if (which == "pn")
        form = std::make_unique<TForm1>();
    else
        form = std::make_unique<TForm2>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

inline void run(AnalysisWindow& form)
{
    QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
}

// The diffusion-potential field of each window.
inline const char* vbiField(const QString& which)
{
    return which == "pn" ? "Edit3" : "Edit2";
}

// A right click in the middle of `widget`.
inline void rightClick(QWidget* widget)
{
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// The context menu shown at the moment (a menu of its own, not a window's
// child), or nullptr.
inline QMenu* shownMenu()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// Closes every menu still shown (a menu closed by the user deletes itself).
inline void closeMenus()
{
    while (QMenu* menu = shownMenu())
        menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace menus
