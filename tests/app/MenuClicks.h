#pragma once

// Reaching the main window's commands the way a user does: through its menu bar and menus.
#include "app/MainWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

// The menu of the window's menu bar with the given title, or null.
inline QMenu* menuTitled(MainWindow& w, const QString& title)
{
    for (QAction* a : w.menuBar()->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

// Opens the menu as a user would and clicks the item with the given caption.
inline void clickItem(QMenu* menu, const QString& caption)
{
    menu->popup(QPoint(10, 10));
    for (QAction* a : menu->actions()) {
        if (a->text() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
    }
    ADD_FAILURE() << "no item " << caption.toStdString();
}
