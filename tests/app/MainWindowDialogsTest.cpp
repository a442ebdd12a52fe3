// The dialogs the main window opens from its menus and the tray menu: each command opens its own, and
// while one is open no other can be opened.
#include "ManualClock.h"
#include "MemoryPasswordStore.h"
#include "MenuClicks.h"
#include "TestBroker.h"
#include "WindowTestBase.h"

#include "app/TrayIcon.h"
#include "datafile/DataFile.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/MqttDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/SensorSettingsDialog.h"
#include "metrics/MetricsExport.h"
#include "run/Publishing.h"
#include "ui_MainWindow.h"

#include "core/History.h"
#include "core/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Fixture for the tests below. A modal dialog holds up the command that opened it until it closes,
// so each test queues a zero-delay timer first and only then runs the command. The timer fires in
// the dialog's own event loop, where it inspects the dialog and closes it. Members are built in
// declaration order and destroyed in reverse: the window comes last because it is given pointers
// to the objects above it.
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
        // Queued before the action, since the action does not return while its dialog is up. The
        // name stays empty when no modal QDialog is active as the timer fires.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen.dialog = QString::fromLatin1(dialog->metaObject()->className());
                // All four commands count, including the one whose dialog is open, so a single one
                // left enabled makes this false.
                seen.othersDisabled = !window.ui().sensorSettingsAction->isEnabled() &&
                                      !window.ui().optionsAction->isEnabled() &&
                                      !window.ui().mqttAction->isEnabled() &&
                                      !window.ui().aboutAction->isEnabled();
                // Ends the dialog's event loop. Without it userAction() below would not return and
                // the test would hang.
                dialog->reject();
            }
        });
        userAction();
        return seen;
    }

    // Runs after every member has been built, so the addresses handed over are those of finished
    // objects. The null entries are outlets these tests do without.
    MainWindowDialogsTest() { window.setOutlets({&publishing, nullptr, nullptr, &passwords}); }

    // Publishing on a clock of its own whose delays never end, so a broker that is not there is not
    // tried again and again.
    ManualClock publishingClock;
    // Stands before publishing, which is given its address.
    MemoryPasswordStore passwords;
    Publishing publishing{state, publishingClock, &passwords, std::make_unique<PluginMqttConnection>()};
    DataFile dataFile{state, clock, messages};
    MainWindow window{state, adapter, clock, messages, sound, settings, &dataFile};
};

// The title a window gets on X11 and Wayland: Qt appends the application's display name, when one is
// set, to every window's own title that does not already end with it.
QString titleOnTheDesktop(const QWidget& w)
{
    const QString displayName = QGuiApplication::applicationDisplayName();
    // Qt returns the application name as the display name when none has been set, so equal names
    // mean nothing is to be appended.
    const bool set = displayName != QCoreApplication::applicationName();
    if (!set || w.windowTitle().endsWith(displayName))
        return w.windowTitle();
    return w.windowTitle() + QStringLiteral(" — ") + displayName;
}

// Finds an item by its exact text, dots included. Tests use the result without checking it, so a
// caption changed in the tray menu has to be changed in them too.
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
    // Covers the four commands of the main menu and the three the tray repeats; the tray has no
    // sensor item. The dialog is named by its class, so renaming a dialog class means changing its
    // row.
    const Case cases[] = {
        {"Настройки → Датчик...", [&] { clickItem(menuTitled(window, "Настройки"), "Датчик..."); },
         "SensorSettingsDialog"},
        {"Настройки → Параметры...", [&] { clickItem(menuTitled(window, "Настройки"), "Параметры..."); },
         "OptionsDialog"},
        {"Настройки → Публикация MQTT...",
         [&] { clickItem(menuTitled(window, "Настройки"), "Публикация MQTT..."); }, "MqttDialog"},
        {"? → О программе...", [&] { clickItem(menuTitled(window, "?"), "О программе..."); }, "AboutDialog"},
        {"tray → Параметры...", [&] { trayItem(window, "Параметры...")->trigger(); }, "OptionsDialog"},
        {"tray → Публикация MQTT...", [&] { trayItem(window, "Публикация MQTT...")->trigger(); },
         "MqttDialog"},
        {"tray → О программе...", [&] { trayItem(window, "О программе...")->trigger(); }, "AboutDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const Seen seen = whatOpens(c.act);
        EXPECT_EQ(seen.dialog, QLatin1String(c.dialog));
        EXPECT_TRUE(seen.othersDisabled);
        EXPECT_TRUE(window.ui().sensorSettingsAction->isEnabled() && window.ui().optionsAction->isEnabled() &&
                    window.ui().mqttAction->isEnabled() && window.ui().aboutAction->isEnabled())
            << "enabled again once it has closed";
    }
}

TEST_F(MainWindowDialogsTest, ColourDialogOkRecoloursTheRangeLabelsAtOnce)
{
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Set before accept() because the labels are recoloured as the dialog closes. Only the
            // middle byte is set, which has to come out as pure green, QColor(0, 255, 0).
            state.LPTColor = 0x0000FF00; // as if chosen in the dialog and stored by OK
            dialog->accept();
        }
    });
    // Returns once the timer has accepted the dialog. No display refresh is called before the
    // checks, so the handler itself must have recoloured the labels.
    window.onColorSettingsClicked();
    EXPECT_EQ(window.ui().chartLowLabel->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(window.ui().permittedLowLabel->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

TEST_F(MainWindowDialogsTest, WhileMeasuringEachDialogIsTitledWithItsOwnCaptionOnly)
{
    // The product name is not said twice.
    EXPECT_EQ(titleOnTheDesktop(window), QStringLiteral("Виртуальный термометр KP36"));
    // 23.25 lies exactly between two tenths and is shown rounded up, as 23.3.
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
        {"Настройки", "Публикация MQTT...", "Публикация MQTT"},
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
        // The bare caption is expected although a reading is showing. If the reading's title were
        // set as the application's display name, titleOnTheDesktop would add a dash and that name
        // to each dialog's title, and this would fail.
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
    // The order counts as well as the captions. The empty text is the separator before the exit
    // item.
    EXPECT_EQ(items, QStringList({"Открыть", "История...", "Параметры...", "Публикация MQTT...",
                                  "О программе...", "", "Выход"}));
    // The tray's exit item was just found to have no shortcut while this action has one, so the
    // two have to be separate actions.
    EXPECT_EQ(window.ui().exitAction->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X))
        << "the main menu keeps it";

    // The tray's items follow their commands: disabled while a dialog is open.
    bool disabledMeanwhile = false;
    QTimer::singleShot(0, [&] {
        disabledMeanwhile = !trayItem(window, "Параметры...")->isEnabled();
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // Opens a different dialog from the item being watched, which shows that one command's dialog
    // disables another's tray item.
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
        // The label is looked up once and read twice, so the refresh has to update this same label
        // and not replace it.
        const auto* reading = dialog->findChild<QLabel*>(QStringLiteral("readingLabel"));
        shown << reading->text();
        // A reading comes while the dialog is open: the display refresh tells it.
        state.Measuring = 1;
        // Does by hand what a measuring run would do, without its thread: record the reading,
        // advance the statistics, then refresh. The dialog is not touched directly, so its new
        // text can only come through the refresh.
        recordValidReading(state.shown(), 23.25);
        advanceStatistics(state.shown());
        window.refreshDisplay();
        shown << reading->text();
        state.Measuring = 0;
        dialog->reject();
    });
    clickItem(menuTitled(window, "Настройки"), "Датчик...");
    // Dashes stand for no reading yet; the second text is 23.25 rounded up to a tenth.
    EXPECT_EQ(shown, QStringList({"- - - °C", "23.3 °C"}));
}

TEST_F(MainWindowDialogsTest, PublishingSetUpInItsDialogShowsInTheStatusBar)
{
    QLabel* panel = window.ui().outletStatusLabel;
    QLabel* version = window.ui().versionStatusLabel;
    // Kept to check at the end that hiding the panel gives the version label back exactly its
    // former place.
    const QRect versionAlone = version->geometry();
    EXPECT_FALSE(panel->isVisibleTo(&window)) << "nothing published, no command: no panel";

    // The user turns publishing on, to a broker that is not there.
    const int nobody = freePort();
    // Fills in the MQTT dialog and accepts it, returning after it has closed. Host and port are
    // entered on both calls, so between them only the check box differs.
    auto fillIn = [&](bool use) {
        QTimer::singleShot(0, [&, use] {
            auto* dialog = qobject_cast<MqttDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* useBox = dialog->findChild<QCheckBox*>("useCheckBox");
            // A click toggles the box, so it is made only when the state has to change. Clicking,
            // unlike setting the value, also sends the signals a user's click would.
            if (useBox->isChecked() != use)
                useBox->click();
            dialog->findChild<QLineEdit*>("hostEdit")->setText("127.0.0.1");
            dialog->findChild<QSpinBox*>("portSpinBox")->setValue(nobody);
            dialog->accept();
        });
        clickItem(menuTitled(window, "Настройки"), "Публикация MQTT...");
    };
    fillIn(true);
    EXPECT_TRUE(state.Mqtt.Use);
    EXPECT_TRUE(panel->isVisibleTo(&window));
    // The failed connection is reported through the event loop, so the text is waited for and not
    // read at once.
    EXPECT_TRUE(waitFor([&] { return panel->text() == Texts::OutletWaiting; }))
        << panel->text().toStdString();
    EXPECT_TRUE(panel->toolTip().contains(QStringLiteral("127.0.0.1:%1").arg(nobody)))
        << panel->toolTip().toStdString();
    // QRect::right() is left + width - 1, the last column inside. A label at 10 with width 5 ends
    // at 14, so a panel starting at 15 passes and one at 14 overlaps and fails.
    EXPECT_LT(version->geometry().right(), panel->geometry().left()) << "side by side";

    fillIn(false);
    EXPECT_FALSE(panel->isVisibleTo(&window));
    EXPECT_EQ(version->geometry(), versionAlone);
}

TEST_F(MainWindowDialogsTest, AnExportPortInUseIsSaidInABoxAndTheWindowGoesOn)
{
    ManualClock metricsClock;
    QTcpServer taken; // the port, held by another program
    // Port 0 lets the system pick a free port. The server keeps listening to the end of the test,
    // so the export cannot bind the same one.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    MetricsExport metrics(metricsClock, QStringLiteral("5.10.2.116"));
    // The export's settings have to be in place before setOutlets(), the call that makes it try to
    // listen and report the failure.
    state.Metrics.Use = true;
    state.Metrics.Port = taken.serverPort();
    // Drops earlier messages, so that the count of one below belongs to setOutlets() alone.
    messages.shown.clear();
    window.setOutlets({&publishing, nullptr, nullptr, &passwords, &metrics});
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    // The address and the port, and the system's reason after them.
    const QString said = Texts::MetricsListenFailed.arg(QStringLiteral("127.0.0.1")).arg(taken.serverPort());
    EXPECT_TRUE(messages.shown[0].text.startsWith(said.left(said.indexOf(QLatin1String("%3")))))
        << messages.shown[0].text.toStdString();
    // Port 0 means that the export is not listening.
    EXPECT_EQ(metrics.port(), 0);
    EXPECT_TRUE(window.isEnabled());
}
