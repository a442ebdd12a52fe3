// The dialogs the main window opens from its menus and the tray menu: each command opens its own, and
// while one is open no other can be opened.
#include "MenuClicks.h"
#include "WindowTestBase.h"

#include "AboutDialog.h"
#include "ColorSettingsDialog.h"
#include "OptionsDialog.h"
#include "TrayIcon.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
class MainWindowDialogsTest : public WindowTestBase
{
protected:
    struct Seen
    {
        QString dialog;              // class of the modal dialog that came up
        bool othersDisabled = false; // the three dialog commands were disabled meanwhile
    };

    // Does what the user does and notes the dialog that comes up, then cancels it.
    Seen whatOpens(const std::function<void()>& userAction)
    {
        Seen seen;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen.dialog = QString::fromLatin1(dialog->metaObject()->className());
                seen.othersDisabled = !window.ui().mSensor->isEnabled() &&
                                      !window.ui().mParams->isEnabled() && !window.ui().mAbout->isEnabled();
                dialog->reject();
            }
        });
        userAction();
        return seen;
    }

    MainWindow window{state, adapter, clock, messages, sound, settings};
};

QAction* trayItem(MainWindow& w, const QString& caption)
{
    for (QAction* a : w.tray().menu().actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}
} // namespace

TEST_F(MainWindowDialogsTest, EachCommandOpensItsDialogAndNoOtherMeanwhile)
{
    struct Case
    {
        const char* where;
        std::function<void()> act;
        const char* dialog;
    };
    const Case cases[] = {
        {"Настройки → Датчик...", [&] { clickItem(menuTitled(window, "Настройки"), "Датчик..."); },
         "ColorSettingsDialog"},
        {"Настройки → Параметры...", [&] { clickItem(menuTitled(window, "Настройки"), "Параметры..."); },
         "OptionsDialog"},
        {"? → О программе...", [&] { clickItem(menuTitled(window, "?"), "О программе..."); }, "AboutDialog"},
        {"tray → Параметры...", [&] { trayItem(window, "Параметры...")->trigger(); }, "OptionsDialog"},
        {"tray → О программе...", [&] { trayItem(window, "О программе...")->trigger(); }, "AboutDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const Seen seen = whatOpens(c.act);
        EXPECT_EQ(seen.dialog, QLatin1String(c.dialog));
        EXPECT_TRUE(seen.othersDisabled);
        EXPECT_TRUE(window.ui().mSensor->isEnabled() && window.ui().mParams->isEnabled() &&
                    window.ui().mAbout->isEnabled())
            << "enabled again once it has closed";
    }
}

TEST_F(MainWindowDialogsTest, ColourDialogOkRecoloursTheRangeLabelsAtOnce)
{
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            state.LPTColor = 0x0000FF00; // as if chosen in the dialog and stored by OK
            dialog->accept();
        }
    });
    window.onColorSettingsClicked();
    EXPECT_EQ(window.ui().LoD->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(window.ui().MinT->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}
