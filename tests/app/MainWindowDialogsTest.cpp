// The dialogs the main window opens from its menus and the tray menu: each command opens its own, and
// while one is open no other can be opened.
#include "MenuClicks.h"
#include "WindowTestBase.h"

#include "app/TrayIcon.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/ColorSettingsDialog.h"
#include "dialogs/OptionsDialog.h"
#include "ui_MainWindow.h"

#include "core/History.h"

#include <QApplication>
#include <QLabel>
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
                seen.othersDisabled = !window.ui().sensorSettingsAction->isEnabled() &&
                                      !window.ui().optionsAction->isEnabled() &&
                                      !window.ui().aboutAction->isEnabled();
                dialog->reject();
            }
        });
        userAction();
        return seen;
    }

    MainWindow window{state, adapter, clock, messages, sound, settings};
};

// The title a window gets on X11 and Wayland: Qt appends the application's display name, when one is
// set, to every window's own title that does not already end with it.
QString titleOnTheDesktop(const QWidget& w)
{
    const QString displayName = QGuiApplication::applicationDisplayName();
    const bool set = displayName != QCoreApplication::applicationName();
    if (!set || w.windowTitle().endsWith(displayName))
        return w.windowTitle();
    return w.windowTitle() + QStringLiteral(" — ") + displayName;
}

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
        EXPECT_TRUE(window.ui().sensorSettingsAction->isEnabled() && window.ui().optionsAction->isEnabled() &&
                    window.ui().aboutAction->isEnabled())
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
    EXPECT_EQ(window.ui().chartLowLabel->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(window.ui().permittedLowLabel->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

TEST_F(MainWindowDialogsTest, WhileMeasuringEachDialogIsTitledWithItsOwnCaptionOnly)
{
    // The product name is not said twice.
    EXPECT_EQ(titleOnTheDesktop(window), QStringLiteral("Виртуальный термометр KP36"));
    window.showReading(23.25);
    ASSERT_EQ(window.applicationTitle(), QStringLiteral("KP36   (23.3 °C)"));
    EXPECT_EQ(titleOnTheDesktop(window), QStringLiteral("Виртуальный термометр KP36 — KP36   (23.3 °C)"));

    const struct
    {
        const char* menu;
        const char* command;
        const char* title;
    } cases[] = {
        {"Настройки", "Датчик...", "Параметры датчика"},
        {"Настройки", "Параметры...", "Параметры"},
        {"?", "О программе...", "О программе"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        QString title;
        QTimer::singleShot(0, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                title = titleOnTheDesktop(*dialog);
                qobject_cast<QDialog*>(dialog)->reject();
            }
        });
        clickItem(menuTitled(window, QString::fromUtf8(c.menu)), QString::fromUtf8(c.command));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
    }
}

TEST_F(MainWindowDialogsTest, TrayMenuOffersItsCommandsWithoutKeys)
{
    QStringList items;
    for (QAction* a : window.tray().menu().actions()) {
        items << a->text();
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    }
    EXPECT_EQ(items, QStringList({"Открыть", "История...", "Параметры...", "О программе...", "", "Выход"}));
    EXPECT_EQ(window.ui().exitAction->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X))
        << "the main menu keeps it";

    // The tray's items follow their commands: disabled while a dialog is open.
    bool disabledMeanwhile = false;
    QTimer::singleShot(0, [&] {
        disabledMeanwhile = !trayItem(window, "Параметры...")->isEnabled();
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    trayItem(window, "О программе...")->trigger();
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(trayItem(window, "Параметры...")->isEnabled());
}

TEST_F(MainWindowDialogsTest, ColourDialogFollowsEachNewReading)
{
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        const auto* reading = dialog->findChild<QLabel*>(QStringLiteral("readingLabel"));
        shown << reading->text();
        // A reading comes while the dialog is open: the display refresh tells it.
        state.Measuring = 1;
        recordValidReading(state, 23.25);
        advanceStatistics(state);
        window.refreshDisplay();
        shown << reading->text();
        state.Measuring = 0;
        dialog->reject();
    });
    clickItem(menuTitled(window, "Настройки"), "Датчик...");
    EXPECT_EQ(shown, QStringList({"- - - °C", "23.3 °C"}));
}
