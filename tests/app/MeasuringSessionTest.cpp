// The measuring session's life cycle on its own: what a close request and a data-file failure do in
// each of its states, the close arriving inside the local waits included, and what a start leaves to the
// measuring thread.
#include "FakeAdapter.h"
#include "FakeClock.h"
#include "MessageAnswerer.h"
#include "WaitFor.h"

#include "app/MeasuringSession.h"
#include "core/ProgramState.h"
#include "core/Types.h"

#include <QCloseEvent>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace {
using State = MeasuringSession::State;

// The window: its close event asks the session, what the session shows of a run is logged, and what it
// shows of a detection is kept.
class SessionWindow : public QWidget, public SessionView
{
public:
    MeasuringSession* session = nullptr;
    QStringList log;     // what the session showed, in order (served calls of the thread apart)
    int checkedPort = 5; // the port menu's check mark (0: none), on COM5 from before
    QString sensorPanel = QStringLiteral("(unchanged)");
    QString portPanel = QStringLiteral("(unchanged)");
    QString portHint;
    std::function<void()> onServed; // runs in each served refresh of the measuring thread
    std::atomic<int> refreshes{0};

    void refreshDisplay() override
    {
        ++refreshes;
        if (onServed)
            onServed();
    }
    // The cycle's refresh.
    void showCycle(std::span<const Reading> /*readings*/) override { refreshDisplay(); }
    void checkPort(std::uint8_t port) override { checkedPort = port; }
    void setSensorPanel(const QString& text) override { sensorPanel = text; }
    void setPortPanel(const QString& text, const QString& hint) override
    {
        portPanel = text;
        portHint = hint;
    }
    void showRunStarted() override { log << QStringLiteral("started"); }
    void showRunStopping() override { log << QStringLiteral("stopping"); }
    void showRunEnded() override { log << QStringLiteral("ended"); }
    void setDialogCommandsEnabled(bool) override {}
    void writeSettings() override { log << QStringLiteral("settings"); }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (session->close())
            e->accept();
        else
            e->ignore();
    }
};

// A session with its window, a fake adapter (a DS18B20 at 25.0625 °C) and a fake clock.
struct Rig
{
    Rig()
    {
        window.session = &session;
        // Without a known sensor a start runs the detection first, on COM1, where it finds nothing.
        state.Port = 1;
        adapter.steady.bytes = {0x91, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x0F, 0x10};
        adapter.onConvert = [this] {
            if (!holdInConversion)
                return;
            held = true;
            while (state.Measuring != 0)
                std::this_thread::yield();
        };
    }
    ~Rig() { state.Measuring = 0; } // releases a held thread

    void startWithSensor()
    {
        state.shown().SensorFound = 1;
        session.startOrStop();
        ASSERT_TRUE(waitFor([&] { return window.refreshes >= 2; }));
    }

    // Brings the session into `target` and runs `event` while it is there.
    void runIn(State target, const std::function<void()>& event)
    {
        const auto once = [this, event] {
            seen = session.state();
            event();
        };
        switch (target) {
        case State::Idle:
            once();
            break;
        case State::Detecting:
            // The detection a start runs first, while it asks for the serial number.
            adapter.onReadSN = [once, fired = false]() mutable {
                if (!std::exchange(fired, true))
                    once();
            };
            session.startOrStop();
            break;
        case State::Measuring:
            startWithSensor();
            once();
            break;
        case State::Stopping:
            // The thread is held inside a conversion until the stop has cleared Measuring, so its last
            // refresh comes while the stop waits for it.
            startWithSensor();
            holdInConversion = true;
            ASSERT_TRUE(waitFor([&] { return held.load(); }));
            window.onServed = [this, once, fired = false]() mutable {
                if (session.state() == State::Stopping && !std::exchange(fired, true))
                    once();
            };
            session.startOrStop();
            break;
        case State::Closed:
            window.close();
            once();
            break;
        }
    }

    ProgramState state;
    FakeAdapter adapter;
    FakeClock clock;
    MessageAnswerer messages;
    SessionWindow window;
    MeasuringSession session{state, adapter, clock, messages, nullptr, window, window};
    std::optional<State> seen; // the state the event arrived in
    std::atomic<bool> holdInConversion{false};
    std::atomic<bool> held{false};
};

const char* name(State s)
{
    switch (s) {
    case State::Idle:
        return "Idle";
    case State::Detecting:
        return "Detecting";
    case State::Measuring:
        return "Measuring";
    case State::Stopping:
        return "Stopping";
    case State::Closed:
        return "Closed";
    }
    return "?";
}
} // namespace

TEST(MeasuringSession, ACloseInEachStateClosesOnceAfterTheWaitItInterrupted)
{
    struct Row
    {
        State state;
        QStringList log; // what the window showed, up to the end of the closing
    };
    const Row rows[] = {
        {State::Idle, {"settings"}},
        // The start that ran the detection goes no further: no question, no thread.
        {State::Detecting, {"settings"}},
        // The closing ends the thread itself, without the stop's display.
        {State::Measuring, {"started", "settings"}},
        // The stop it interrupted finishes first.
        {State::Stopping, {"started", "stopping", "ended", "settings"}},
        // A second close does nothing more.
        {State::Closed, {"settings"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(name(row.state));
        Rig t;
        t.runIn(row.state, [&t] { t.session.requestClose(true); });
        ASSERT_EQ(t.seen, row.state);
        ASSERT_TRUE(waitFor([&] { return t.session.state() == State::Closed; }));
        QCoreApplication::processEvents(); // a second, queued close would come now
        EXPECT_EQ(t.window.log, row.log);
        EXPECT_EQ(t.adapter.calls().last(), QStringLiteral("kpDone"));
        EXPECT_EQ(t.session.thread(), nullptr);
        EXPECT_EQ(t.state.Measuring, 0);
        EXPECT_TRUE(t.messages.shown.empty());
    }
}

TEST(MeasuringSession, ADataFileFailureStopsOnlyARunningMeasurement)
{
    struct Row
    {
        State state;
        QStringList log;
        State after;
    };
    const Row rows[] = {
        {State::Idle, {}, State::Idle},
        {State::Measuring, {"started", "stopping", "ended"}, State::Idle},
        // The stop under way is not started again from inside its own wait.
        {State::Stopping, {"started", "stopping", "ended"}, State::Idle},
        {State::Closed, {"settings"}, State::Closed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(name(row.state));
        Rig t;
        t.runIn(row.state, [&t] { t.session.measuringFailed(); });
        ASSERT_EQ(t.seen, row.state);
        EXPECT_EQ(t.window.log, row.log);
        EXPECT_EQ(t.session.state(), row.after);
        EXPECT_EQ(t.session.thread(), nullptr);
    }
}

// A hanging sensor must not freeze the window: the start leaves every adapter call of the run to the
// measuring thread, the sensor's set-up included, which still comes before the first conversion.
TEST(MeasuringSession, TheSensorIsSetUpOnTheMeasuringThread)
{
    Rig t;
    t.state.shown().SensorType = kSensorDS18B20;
    std::atomic<int> setUpsOnUiThread{0};
    t.adapter.onReadScratchpad = [&] {
        if (QThread::currentThread() == t.window.thread())
            ++setUpsOnUiThread;
    };
    t.startWithSensor();
    t.session.startOrStop();
    EXPECT_EQ(t.session.state(), State::Idle);

    EXPECT_EQ(setUpsOnUiThread, 0);
    const QStringList calls = t.adapter.calls();
    const auto setUp = calls.indexOf(QStringLiteral("kpReadScratchpadDS1820"));
    ASSERT_NE(setUp, -1);
    EXPECT_LT(setUp, calls.indexOf(QStringLiteral("kpConvertTempDS1820")));
}

// The detection's outcome reaches the program state and the window: the port as soon as it has been tried
// (before the first attempt, while the dialog still searches), the sensor once the dialog has closed.
TEST(MeasuringSession, ADetectionShowsItsPortAtOnceAndItsSensorAtTheEnd)
{
    const struct
    {
        const char* what;
        std::uint8_t port;
        std::int32_t initResult;
        const char* serial; // what the device answers
        std::uint8_t found;
        std::uint8_t type;
        int checkedPort;
        const char* portPanel;
        const char* sensorPanel;
        AdapterKind kind;     // what the library found on the port
        const char* portHint; // the port panel's hint naming it
    } cases[] = {
        {"a DS18B20", 3, 1, "2891A2B3C4D5E6F7", 1, kSensorDS18B20, 3, "COM3", "DS18B20", AdapterKind::Ds2480b,
         "Адаптер: DS2480B"},
        {"an unknown device", 3, 1, "22A1B2C3D4E5F607", 1, kSensorUnknown, 3, "COM3",
         "Неизвестное устройство", AdapterKind::Passive, "Адаптер: пассивный (UART)"},
        // Nothing answers: the port stays marked, the sensor panel keeps what it showed.
        {"no answer", 3, 1, "", 0, kSensorUnknown, 3, "COM3", "(unchanged)", AdapterKind::KernelBus,
         "Шина 1-Wire ядра Linux"},
        // A port that does not open: no mark, and the port panel names no port.
        {"port 7 does not open", 7, 0, "2891A2B3C4D5E6F7", 0, kSensorUnknown, 0, "", "(unchanged)",
         AdapterKind::Unknown, ""},
        // Port 0 stands for none chosen: nothing was tried, so the port panel is left alone.
        {"port 0", 0, 1, "2891A2B3C4D5E6F7", 0, kSensorUnknown, 0, "(unchanged)", "(unchanged)",
         AdapterKind::Passive, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        t.state.Port = c.port;
        t.state.shown().SensorType = kSensorDS1820;
        t.state.shown().SerialNumber = QStringLiteral("left from before");
        t.adapter.initResult = c.initResult;
        t.adapter.serial = QString::fromUtf8(c.serial);
        t.adapter.adapterKind = c.kind;
        QString portPanelWhileAsked;
        t.adapter.onReadSN = [&] { portPanelWhileAsked = t.window.portPanel; };

        EXPECT_TRUE(t.session.detect());
        EXPECT_EQ(t.state.shown().SensorFound, c.found);
        EXPECT_EQ(t.state.shown().SensorType, c.type);
        EXPECT_EQ(t.state.shown().SerialNumber, c.found ? QString::fromUtf8(c.serial) : QString());
        EXPECT_EQ(t.window.checkedPort, c.checkedPort);
        EXPECT_EQ(t.window.portPanel, QString::fromUtf8(c.portPanel));
        EXPECT_EQ(t.window.portHint, QString::fromUtf8(c.portHint));
        EXPECT_EQ(t.window.sensorPanel, QString::fromUtf8(c.sensorPanel));
        if (c.initResult != 0 && c.port != 0) {
            EXPECT_EQ(portPanelWhileAsked, QString::fromUtf8(c.portPanel));
        }
        EXPECT_EQ(t.session.state(), State::Idle);
    }
}
