#include "FakeAlarmSound.h"
#include "MenuClicks.h"
#include "WaitFor.h"
#include "WindowTestBase.h"

#include "MainWindow.h"
#include "MeasuringThread.h"
#include "ProgramState.h"
#include "SessionSignals.h"
#include "Texts.h"
#include "TrayIcon.h"
#include "ui_MainWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

namespace {
class MainWindowTest : public WindowTestBase
{
protected:
    MainWindow& window()
    {
        if (!m_window)
            m_window = std::make_unique<MainWindow>(state, adapter, clock, messages, sound, settings);
        return *m_window;
    }
    int samples() const { return state.copyHistory().SampleCount; }

    FakeAlarmSound sound;
    std::unique_ptr<MainWindow> m_window;
};

QList<QAction*> portItems(MainWindow& w)
{
    return w.ui().mPort->actions();
}
} // namespace

TEST_F(MainWindowTest, PortMenuFollowsTheAdapterList)
{
    struct Case
    {
        QString list;
        QStringList captions;
        QList<int> tags;
    };
    const Case cases[] = {
        {QStringLiteral("COM1:COM3:COM12"), {"COM1", "COM3", "COM12"}, {1, 3, 12}},
        {QStringLiteral("COM1::X5:COM0:COM300:COMx:COM7"), {"COM1", "COM7"}, {1, 7}},
    };
    for (const Case& c : cases) {
        adapter.portList = c.list;
        m_window.reset();
        QStringList captions;
        QList<int> tags;
        for (QAction* a : portItems(window())) {
            captions << a->text();
            tags << a->data().toInt();
            EXPECT_TRUE(a->isEnabled());
            EXPECT_FALSE(a->isChecked());
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(tags, c.tags);
    }

    adapter.portList.clear();
    m_window.reset();
    ASSERT_EQ(portItems(window()).size(), 1);
    EXPECT_EQ(portItems(window())[0]->text(), Texts::NoPorts);
    EXPECT_FALSE(portItems(window())[0]->isEnabled());
}

TEST_F(MainWindowTest, StartsPassiveWithTheProductNameAsTitle)
{
    MainWindow& w = window();
    EXPECT_EQ(w.applicationTitle(), QStringLiteral("KP36"));
    EXPECT_EQ(w.tray().icon().toolTip(), QStringLiteral("KP36"));
    EXPECT_EQ(w.ui().btnStartStop->text(), Texts::Start);
    EXPECT_EQ(w.tray().menu().defaultAction()->text(), Texts::PM_MinRes);
    EXPECT_EQ(w.ui().centralWidget->size(), QSize(634, 452));
    EXPECT_EQ(w.ui().ThermP->geometry(), QRect(8, 10, 73, 157));
    EXPECT_TRUE(w.ui().mStartStop->shortcut() == QKeySequence(Qt::Key_F9));
    EXPECT_TRUE(state.DataDir.endsWith(QStringLiteral("/.local/share/test_main_window/")) ||
                state.DataDir.endsWith(QStringLiteral("/test_main_window/")))
        << state.DataDir.toStdString();
}

TEST_F(MainWindowTest, DemonstrationQuestionDecidesTheStart)
{
    MainWindow& w = window();
    messages.answers = {MsgButton::No};
    w.onStartStopClicked();
    ASSERT_EQ(messages.shown.size(), 1u);
    const auto& asked = messages.shown[0];
    EXPECT_EQ(asked.icon, MsgIcon::Question);
    EXPECT_EQ(asked.text,
              QStringLiteral("Датчик не обнаружен.\r\r\nПродолжить работу в демонстрационном режиме?"));
    EXPECT_EQ(asked.buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No}));
    EXPECT_EQ(asked.defaultButton, MsgButton::Yes);
    EXPECT_EQ(asked.caption, QStringLiteral("KP36"));
    EXPECT_EQ(w.session().thread(), nullptr);
    EXPECT_EQ(w.ui().btnStartStop->text(), Texts::Start);
    EXPECT_TRUE(w.ui().mReset->isEnabled());

    messages.answers = {MsgButton::Yes};
    w.onStartStopClicked();
    ASSERT_NE(w.session().thread(), nullptr);
    EXPECT_EQ(w.ui().btnStartStop->text(), Texts::Stop);
    EXPECT_EQ(w.ui().mStartStop->text(), Texts::Stop);
    EXPECT_FALSE(w.ui().mReset->isEnabled());
    EXPECT_FALSE(w.ui().mPort->isEnabled());
    ASSERT_TRUE(waitFor([&] { return samples() >= 3; }));
    EXPECT_TRUE(w.applicationTitle().startsWith(QStringLiteral("KP36   (")));
    EXPECT_TRUE(w.applicationTitle().endsWith(QStringLiteral(" °C)")));
    EXPECT_TRUE(w.tray().icon().toolTip().startsWith(Texts::UnknownDevice + QStringLiteral(" (")));
    const auto trayPicture = [&] { return w.tray().icon().icon().pixmap(16, 16).toImage(); };
    const QImage ownIcon = w.windowIcon().pixmap(16, 16).toImage();
    EXPECT_NE(trayPicture(), ownIcon) << "the tray shows the temperature's digits";

    w.onStartStopClicked();
    EXPECT_EQ(w.session().thread(), nullptr);
    EXPECT_EQ(state.Measuring, 0);
    EXPECT_EQ(w.applicationTitle(), QStringLiteral("KP36"));
    EXPECT_EQ(w.ui().btnStartStop->text(), Texts::Start);
    EXPECT_TRUE(w.ui().mReset->isEnabled());
    EXPECT_TRUE(w.ui().mPort->isEnabled());
    EXPECT_FALSE(w.alarm().blinkTimer().isActive());
    EXPECT_EQ(trayPicture(), ownIcon) << "stopping puts the program's icon back";

    // The history survives the stop; Reset clears it and the wave starts again from Phase 0.
    EXPECT_GE(samples(), 3);
    w.onResetClicked();
    EXPECT_EQ(samples(), 0);
    EXPECT_EQ(state.copyHistory().Phase, 0);
    EXPECT_EQ(state.copyHistory().TMax, 125.0);
}

TEST_F(MainWindowTest, ClosingWhileMeasuringEndsTheThreadBeforeTheLibrary)
{
    MainWindow& w = window();
    state.SensorFound = 1;
    adapter.steady.bytes = {0x91, 0x01, 0, 0, 0, 0, 0, 0};
    w.onStartStopClicked();
    ASSERT_TRUE(waitFor([&] { return samples() >= 2; }));
    w.close();
    EXPECT_EQ(w.session().thread(), nullptr);
    EXPECT_EQ(state.Measuring, 0);
    const QStringList calls = adapter.calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last(), QStringLiteral("kpDone"));
    EXPECT_EQ(calls.count(QStringLiteral("kpDone")), 1);
    EXPECT_FALSE(adapter.overlapped());
}

TEST_F(MainWindowTest, StopAndStartInQuickSuccessionNeverHang)
{
    MainWindow& w = window();
    state.SensorFound = 1;
    adapter.steady.bytes = {0x50, 0x00, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 20; ++i) {
        w.onStartStopClicked();
        ASSERT_NE(w.session().thread(), nullptr);
        waitFor([&] { return state.copyHistory().Phase % 2 == static_cast<unsigned>(i % 2); }, 50);
        w.onStartStopClicked();
        ASSERT_EQ(w.session().thread(), nullptr);
    }
    EXPECT_FALSE(adapter.overlapped());
}

TEST_F(MainWindowTest, PickingThePortAlreadyInUseDoesNothing)
{
    MainWindow& w = window();
    state.Port = 3;
    const qsizetype before = adapter.calls().size();
    w.selectPort(3);
    EXPECT_EQ(adapter.calls().size(), before);
    w.selectPort(12);
    EXPECT_EQ(state.Port, 12);
}

TEST_F(MainWindowTest, MinimisingWithoutATrayKeepsTheWindow)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "headless runs have no tray";
    MainWindow& w = window();
    state.HideInTray = 1;
    w.show();
    w.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    w.tray().restoreWindow();
    EXPECT_FALSE(w.isMinimized());
}

TEST_F(MainWindowTest, TerminationSignalClosesTheWindowNormally)
{
    MainWindow& w = window();
    w.show();
    SessionSignals session([&w] { w.close(); });
    std::raise(SIGTERM);
    ASSERT_TRUE(waitFor([&] { return !w.isVisible(); }));
    EXPECT_EQ(adapter.calls().last(), QStringLiteral("kpDone"));
}

namespace {
QString checkedPort(QMenu* ports)
{
    QString checked;
    for (QAction* a : ports->actions())
        if (a->isChecked())
            checked += a->text();
    return checked;
}
} // namespace

TEST_F(MainWindowTest, PortMenuIsReachedFromTheSettingsMenuAndKeepsTheMarkOfThePortInUse)
{
    adapter.portList = QStringLiteral("COM3:COM12");
    MainWindow& w = window();
    QMenu* settingsMenu = menuTitled(w, QStringLiteral("Настройки"));
    ASSERT_NE(settingsMenu, nullptr);
    QStringList captions;
    for (QAction* a : settingsMenu->actions())
        captions << a->text();
    const qsizetype port = captions.indexOf(QStringLiteral("Порт"));
    ASSERT_GT(port, 0) << captions.join(u'|').toStdString();
    EXPECT_EQ(captions[port - 1], QStringLiteral("Датчик..."));
    EXPECT_EQ(captions[port + 1], QStringLiteral("Параметры..."));
    QMenu* ports = settingsMenu->actions()[port]->menu();
    ASSERT_NE(ports, nullptr);
    EXPECT_TRUE(settingsMenu->actions()[port]->isVisible());

    // Another port: the search runs on it and its item carries the mark.
    clickItem(ports, QStringLiteral("COM12"));
    EXPECT_EQ(state.Port, 12);
    EXPECT_TRUE(adapter.calls().contains(QStringLiteral("kpInit(12)")));
    EXPECT_EQ(checkedPort(ports), QStringLiteral("COM12"));

    // The port in use again: nothing happens, and its mark stays.
    const qsizetype calls = adapter.calls().size();
    clickItem(ports, QStringLiteral("COM12"));
    EXPECT_EQ(adapter.calls().size(), calls);
    EXPECT_EQ(checkedPort(ports), QStringLiteral("COM12"));

    // A port that cannot be opened: no mark at all.
    adapter.initResult = 0;
    clickItem(ports, QStringLiteral("COM3"));
    EXPECT_EQ(state.Port, 3);
    EXPECT_EQ(checkedPort(ports), QString());
}

TEST_F(MainWindowTest, OneBalloonPerFailureStreak)
{
    MainWindow& w = window();
    state.SensorFound = 1;
    const FakeAdapter::Reading good{true, true, {0x91, 0x01, 0, 0, 0, 0, 0, 0}};
    const FakeAdapter::Reading refused{false, true, {}};
    adapter.steady = good;
    // The first reading is discarded and two failures pass silently; then a streak of four reported
    // failures, readings back, and a second streak.
    adapter.readings.push_back(good);
    for (int i = 0; i < 6; ++i)
        adapter.readings.push_back(refused);
    adapter.readings.insert(adapter.readings.end(), {good, good});
    for (int i = 0; i < 6; ++i)
        adapter.readings.push_back(refused);
    const int scripted = static_cast<int>(adapter.readings.size());
    std::atomic<int> conversions{0};
    adapter.onConvert = [&] { ++conversions; };

    w.onStartStopClicked();
    ASSERT_TRUE(waitFor([&] { return conversions > scripted + 2; }));
    w.onStartStopClicked();
    EXPECT_EQ(w.tray().balloonsShown(), 2);
}
