#include "MenuClicks.h"
#include "WaitFor.h"
#include "WindowTestBase.h"

#include "app/MainWindow.h"
#include "app/TrayIcon.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "platform/SessionSignals.h"
#include "sensor/MeasuringThread.h"
#include "ui_MainWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>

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
    int samples() const { return state.shown().copyHistory().SampleCount; }

    std::unique_ptr<MainWindow> m_window;
};

QList<QAction*> portItems(MainWindow& w)
{
    return w.ui().portMenu->actions();
}
} // namespace

TEST_F(MainWindowTest, PortMenuFollowsTheAdapterList)
{
    struct Case
    {
        QString list;
        QStringList captions;
        QList<int> tags;
        bool enabled;
    };
    const Case cases[] = {
        // One item per port, in the list's order, tagged with its number.
        {QStringLiteral("COM1:COM3:COM12"), {"COM1", "COM3", "COM12"}, {1, 3, 12}, true},
        // Entries that are no port of 1 to 255 are left out.
        {QStringLiteral("COM1::X5:COM0:COM300:COMx:COM7"), {"COM1", "COM7"}, {1, 7}, true},
        // No port at all: one item that says so, with no number, which cannot be picked.
        {QString(), {Texts::NoPorts}, {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        adapter.portList = c.list;
        m_window.reset();
        QStringList captions;
        QList<int> tags;
        for (QAction* a : portItems(window())) {
            captions << a->text();
            tags << a->data().toInt();
            EXPECT_EQ(a->isEnabled(), c.enabled);
            EXPECT_FALSE(a->isChecked());
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(tags, c.tags);
    }
}

TEST_F(MainWindowTest, StartsPassiveWithTheProductNameAsTitle)
{
    MainWindow& w = window();
    EXPECT_EQ(w.applicationTitle(), QStringLiteral("KP36"));
    EXPECT_EQ(w.tray().icon().toolTip(), QStringLiteral("KP36"));
    EXPECT_EQ(w.ui().startStopButton->text(), Texts::Start);
    EXPECT_EQ(w.tray().menu().defaultAction()->text(), Texts::TrayOpen);
    EXPECT_EQ(w.ui().centralWidget->size(), QSize(634, 452));
    EXPECT_EQ(w.ui().thermometerColumn->geometry(), QRect(8, 10, 73, 157));
    EXPECT_TRUE(w.ui().startStopAction->shortcut() == QKeySequence(Qt::Key_F9));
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
              QStringLiteral("Датчик не обнаружен.\n\nПродолжить работу в демонстрационном режиме?"));
    EXPECT_EQ(asked.buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No}));
    EXPECT_EQ(asked.defaultButton, MsgButton::Yes);
    EXPECT_EQ(asked.caption, QStringLiteral("KP36"));
    EXPECT_EQ(w.session().thread(), nullptr);
    EXPECT_EQ(w.ui().startStopButton->text(), Texts::Start);
    EXPECT_TRUE(w.ui().resetAction->isEnabled());

    messages.answers = {MsgButton::Yes};
    w.onStartStopClicked();
    ASSERT_NE(w.session().thread(), nullptr);
    EXPECT_EQ(w.ui().startStopButton->text(), Texts::Stop);
    EXPECT_EQ(w.ui().startStopAction->text(), Texts::Stop);
    EXPECT_FALSE(w.ui().resetAction->isEnabled());
    EXPECT_FALSE(w.ui().portMenu->isEnabled());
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
    EXPECT_EQ(w.ui().startStopButton->text(), Texts::Start);
    EXPECT_TRUE(w.ui().resetAction->isEnabled());
    EXPECT_TRUE(w.ui().portMenu->isEnabled());
    EXPECT_FALSE(w.alarm().blinkTimer().isActive());
    EXPECT_EQ(trayPicture(), ownIcon) << "stopping puts the program's icon back";

    // The history survives the stop; Reset clears it and the wave starts again from Phase 0.
    EXPECT_GE(samples(), 3);
    w.onResetClicked();
    EXPECT_EQ(samples(), 0);
    EXPECT_EQ(state.shown().copyHistory().Phase, 0);
    EXPECT_EQ(state.shown().copyHistory().TMax, 125.0);
}

TEST_F(MainWindowTest, StopAndStartInQuickSuccessionNeverHang)
{
    MainWindow& w = window();
    state.shown().SensorFound = 1;
    adapter.steady.bytes = {0x50, 0x00, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 20; ++i) {
        w.onStartStopClicked();
        ASSERT_NE(w.session().thread(), nullptr);
        waitFor([&] { return state.shown().copyHistory().Phase % 2 == static_cast<unsigned>(i % 2); }, 50);
        w.onStartStopClicked();
        ASSERT_EQ(w.session().thread(), nullptr);
    }
    EXPECT_FALSE(adapter.overlapped());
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

namespace {
// How the window is told to close.
enum class CloseBy { Command, TerminationSignal };

struct CloseCase
{
    const char* name;
    bool measuring;
    CloseBy by;
};

// Every way closes the normal way: the measuring thread ends before the adapter library is closed,
// and the library is closed once, last.
const CloseCase kCloseCases[] = {
    {"CommandWhileMeasuring", true, CloseBy::Command},
    {"CommandWhileStopped", false, CloseBy::Command},
    // The end of the session (SIGTERM) is a close like any other.
    {"SignalWhileMeasuring", true, CloseBy::TerminationSignal},
    {"SignalWhileStopped", false, CloseBy::TerminationSignal},
};

class WaysToClose : public MainWindowTest, public ::testing::WithParamInterface<CloseCase>
{
};
} // namespace

TEST_P(WaysToClose, EndTheThreadBeforeTheLibrary)
{
    const CloseCase& c = GetParam();
    MainWindow& w = window();
    w.show();
    QCoreApplication::processEvents(); // the search of the first showing
    SessionSignals session([&w] { w.close(); });
    if (c.measuring) {
        state.shown().SensorFound = 1;
        adapter.steady.bytes = {0x91, 0x01, 0, 0, 0, 0, 0, 0};
        w.onStartStopClicked();
        ASSERT_TRUE(waitFor([&] { return samples() >= 2; }));
    }
    const qsizetype before = adapter.calls().size();
    if (c.by == CloseBy::Command)
        w.close();
    else
        std::raise(SIGTERM);
    ASSERT_TRUE(waitFor([&] { return !w.isVisible(); }));
    EXPECT_EQ(w.session().thread(), nullptr);
    EXPECT_EQ(state.Measuring, 0);
    const QStringList closing = adapter.calls().mid(before);
    ASSERT_FALSE(closing.isEmpty());
    EXPECT_EQ(closing.last(), QStringLiteral("kpDone"));
    EXPECT_EQ(closing.count(QStringLiteral("kpDone")), 1) << closing.join(u' ').toStdString();
    EXPECT_FALSE(adapter.overlapped());
}

INSTANTIATE_TEST_SUITE_P(Ways, WaysToClose, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST_F(MainWindowTest, PortMenuIsReachedFromTheSettingsMenuAndItsPicksSearchOnlyAnotherPort)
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

    // Picks in turn, each from where the one before left the port; the window starts on COM1.
    const struct
    {
        const char* item;
        std::int32_t initResult; // what opening the port answers
        int port;
        bool searched;
        const char* mark; // the item checked afterwards
    } picks[] = {
        // Another port: the search runs on it and its item carries the mark.
        {"COM12", 1, 12, true, "COM12"},
        // The port in use again: nothing happens, and its mark stays.
        {"COM12", 1, 12, false, "COM12"},
        // A port that cannot be opened: no mark at all.
        {"COM3", 0, 3, true, ""},
        // It is still the port in use, though it did not open: picking it again does nothing.
        {"COM3", 0, 3, false, ""},
        // Another port after it is searched as always.
        {"COM12", 1, 12, true, "COM12"},
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(std::string(pick.item) + (pick.searched ? " searched" : " in use"));
        adapter.initResult = pick.initResult;
        const qsizetype before = adapter.calls().size();
        clickItem(ports, QString::fromLatin1(pick.item));
        EXPECT_EQ(state.Port, pick.port);
        const QStringList calls = adapter.calls().mid(before);
        if (pick.searched) {
            EXPECT_TRUE(calls.contains(QStringLiteral("kpInit(%1)").arg(pick.port)))
                << calls.join(u' ').toStdString();
        } else {
            // Only the list, which every opening reads.
            EXPECT_EQ(calls, QStringList{QStringLiteral("kpCOMPortList")}) << calls.join(u' ').toStdString();
        }
        EXPECT_EQ(checkedPort(ports), QString::fromLatin1(pick.mark));
    }

    // The list is read again at each opening: a port plugged in since shows up, one pulled out is gone,
    // and the mark stays on the port the detection opened.
    adapter.portList = QStringLiteral("COM5:COM12");
    ports->popup(QPoint(10, 10));
    QStringList shown;
    for (QAction* a : ports->actions())
        shown << a->text();
    ports->hide();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("COM5"), QStringLiteral("COM12")}));
    EXPECT_EQ(checkedPort(ports), QStringLiteral("COM12"));
    EXPECT_FALSE(adapter.overlapped());
}

TEST_F(MainWindowTest, OneBalloonPerFailureStreak)
{
    MainWindow& w = window();
    state.shown().SensorFound = 1;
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
    QStringList balloons;
    w.tray().setBalloon([&](const QString& title, const QString& text) { balloons << title + ": " + text; });

    w.onStartStopClicked();
    ASSERT_TRUE(waitFor([&] { return conversions > scripted + 2; }));
    w.onStartStopClicked();
    EXPECT_EQ(balloons, QStringList(2, QStringLiteral("Аппаратный сбой: Ошибка датчика!")));
}

TEST_F(MainWindowTest, ThePortHintFollowsAnAdapterOfAnotherKindDuringARun)
{
    MainWindow& w = window();
    state.shown().SensorFound = 1;
    adapter.steady = {true, true, {0x91, 0x01, 0, 0, 0, 0, 0, 0}};
    w.setPortPanel(QStringLiteral("COM1"), Texts::AdapterPassive); // as the detection left it
    // The library finds a DS2480B on the port from the fifth conversion on, as after a replug; set on the
    // measuring thread, inside its call, as the library would.
    std::atomic<int> conversions{0};
    adapter.onConvert = [&] {
        if (++conversions == 5)
            adapter.adapterKind = AdapterKind::Ds2480b;
    };
    w.onStartStopClicked();
    EXPECT_TRUE(waitFor([&] { return w.ui().portStatusLabel->toolTip() == Texts::AdapterDs2480b; }))
        << w.ui().portStatusLabel->toolTip().toStdString();
    w.onStartStopClicked();
    EXPECT_EQ(w.ui().portStatusLabel->text(), QStringLiteral("COM1"));
    EXPECT_FALSE(adapter.overlapped());
}
