// The sensor search as the run without a window sees it: its steps and delays on a fake clock, what
// the run prints nothing of but takes into the program state, and a stop request meanwhile. The
// detection window's view of the same steps is tested with the window (tests/dialogs).
#include "run/SensorSearch.h"
#include "run/HeadlessRun.h"
#include "run/OpenPort.h"

#include "FakeAdapter.h"
#include "FakeClock.h"
#include "MessageAnswerer.h"
#include "TimerWatchingClock.h"
#include "core/History.h"
#include "core/ProgramState.h"
#include "core/Types.h"
#include "run/MeasuringRun.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {
struct Search
{
    FakeAdapter adapter;
    MessageAnswerer messages;
    TimerWatchingClock clock;
    const QDateTime start = clock.now();
    QStringList steps; // what the search said, in order

    qint64 elapsedMs() const { return start.msecsTo(clock.now()); }

    // Runs a search on `port` to its end, recording its signals.
    DetectionResult run(std::uint8_t port)
    {
        SensorSearch search(port, adapter, messages, clock);
        QObject::connect(&search, &SensorSearch::portTried, [this](bool open) {
            steps << (open ? QStringLiteral("port open") : QStringLiteral("port closed"));
        });
        QObject::connect(&search, &SensorSearch::attemptBegun,
                         [this](int attempt) { steps << QStringLiteral("attempt %1").arg(attempt); });
        QObject::connect(&search, &SensorSearch::finished, [this] { steps << QStringLiteral("finished"); });
        search.start();
        for (int i = 0; i < 100 && !search.isFinished(); ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(search.isFinished());
        return search.result();
    }
};
} // namespace

TEST(SensorSearch, StepsAndDelaysByAnswer)
{
    const QStringList opened = {"kpDone", "kpInit(3)"};
    const struct
    {
        const char* what;
        std::uint8_t port;
        std::int32_t initResult;
        QStringList answers; // the device's answers, in order; then it answers with the serial number
        bool found;
        QStringList steps;
        QStringList calls;
        qint64 elapsedMs;
    } cases[] = {
        {"answers at once",
         3,
         1,
         {},
         true,
         {"port open", "attempt 1", "finished"},
         opened + QStringList{"kpReadSN"},
         200},
        {"answers at the third attempt",
         3,
         1,
         {"", ""},
         true,
         {"port open", "attempt 1", "attempt 2", "attempt 3", "finished"},
         opened + QStringList{"kpReadSN", "kpReadSN", "kpReadSN"},
         3 * 200 + 2 * 500},
        {"never answers",
         3,
         1,
         {"", "", ""},
         false,
         {"port open", "attempt 1", "attempt 2", "attempt 3", "finished"},
         opened + QStringList{"kpReadSN", "kpReadSN", "kpReadSN"},
         qint64{3} * (200 + 500)},
        {"no port chosen", 0, 1, {}, false, {"port closed", "finished"}, {"kpDone"}, 0},
        {"the port does not open", 3, 0, {}, false, {"port closed", "finished"}, opened, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Search s;
        s.adapter.initResult = c.initResult;
        s.adapter.serialAnswers.assign(c.answers.begin(), c.answers.end());
        s.adapter.serial = QStringLiteral("2891A2B3C4D5E6F7");
        const DetectionResult result = s.run(c.port);
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.sensorType, c.found ? kSensorDS18B20 : kSensorUnknown);
        EXPECT_EQ(result.serialNumber, c.found ? QStringLiteral("2891A2B3C4D5E6F7") : QString());
        EXPECT_EQ(s.steps, c.steps);
        EXPECT_EQ(s.adapter.calls(), c.calls);
        EXPECT_EQ(s.elapsedMs(), c.elapsedMs);
        // Every delay is a timer step: nothing sleeps on this thread.
        EXPECT_EQ(s.clock.sleptMs(), 0);
    }
}

// A library that searches: the same attempts and delays, every device listed in the search's order.
TEST(SensorSearch, ABusSearchListsEveryDeviceWithTheSameSteps)
{
    Search s;
    s.adapter.searches = true;
    int searches = 0;
    s.adapter.onSearch = [&] {
        // Nothing answers the first search, as a bus still powering up.
        if (++searches == 2)
            s.adapter.editBus([](auto& bus) {
                for (const char* rom : {"28000000000000B2", "10000800000000C3", "01000000000000FE"})
                    bus.push_back({QString::fromLatin1(rom), {}, {}, PowerSupply::External, true});
            });
    };
    const DetectionResult result = s.run(3);
    EXPECT_EQ(s.steps, QStringList({"port open", "attempt 1", "attempt 2", "finished"}));
    EXPECT_EQ(s.elapsedMs(), 200 + 500 + 200);
    // A search that found none asks for the one serial number, as a library without the search.
    EXPECT_EQ(s.adapter.calls(),
              QStringList({"kpDone", "kpInit(3)", "kpSearchROM", "kpReadSN", "kpSearchROM"}));
    ASSERT_EQ(result.devices.size(), 3u);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.serialNumber, QStringLiteral("28000000000000B2"));
    EXPECT_EQ(result.devices[1].sensorType, kSensorDS18S20);
    EXPECT_FALSE(result.devices[2].measured());
}

namespace {
DetectionResult busResult(const QStringList& roms)
{
    DetectionResult r;
    r.portOpen = true;
    r.found = !roms.isEmpty();
    for (const QString& rom : roms) {
        const std::uint8_t type = rom.startsWith(QStringLiteral("28"))   ? kSensorDS18B20
                                  : rom.startsWith(QStringLiteral("10")) ? kSensorDS18S20
                                                                         : kSensorUnknown;
        r.devices.push_back({rom, type});
    }
    if (r.found) {
        r.serialNumber = r.devices.front().rom;
        r.sensorType = r.devices.front().sensorType;
    }
    return r;
}
const QString kA = QStringLiteral("28000000000000A1");
const QString kB = QStringLiteral("28000000000000B2");
const QString kC = QStringLiteral("10000800000000C3");
const QString kX = QStringLiteral("01000000000000FE"); // not a thermometer
} // namespace

TEST(TakeDetection, ThePrimaryStaysFirstWhereverItSortsAndOnlyThermometersAreListed)
{
    ProgramState state;
    state.PrimarySN = kB;
    state.primary().HiL = 30.0;
    takeDetection(state, busResult({kA, kX, kB, kC}));
    ASSERT_EQ(state.Sensors.size(), 3u);
    EXPECT_EQ(state.BusDevices, 4u);
    EXPECT_EQ(state.primary().SerialNumber, kB) << "the remembered primary, not the search's first";
    EXPECT_EQ(state.primary().HiL, 30.0) << "with the stored settings";
    EXPECT_EQ(state.primary().name(), QStringLiteral("DS18B20"));
    EXPECT_EQ(state.Sensors[1].SerialNumber, kA);
    EXPECT_EQ(state.Sensors[1].name(), QStringLiteral("DS18B20 …00A1"));
    EXPECT_EQ(state.Sensors[2].SerialNumber, kC);
    EXPECT_EQ(state.foundSensorCount(), 3u);

    // Found again, a sensor keeps its record; one not found again goes with this new look at the bus.
    recordValidReading(state.Sensors[2], 12.5);
    state.Sensors[2].Name = QStringLiteral("Погреб");
    takeDetection(state, busResult({kC, kB}));
    ASSERT_EQ(state.Sensors.size(), 2u);
    EXPECT_EQ(state.primary().SerialNumber, kB);
    EXPECT_EQ(state.Sensors[1].name(), QStringLiteral("Погреб"));
    EXPECT_EQ(state.Sensors[1].copyHistory().Samples[0].T, 12.5);

    // A remembered primary that is gone gives its place to the search's first thermometer.
    takeDetection(state, busResult({kX, kC, kA}));
    EXPECT_EQ(state.primary().SerialNumber, kC);
    EXPECT_EQ(state.PrimarySN, kC);
    EXPECT_EQ(state.primary().name(), QStringLiteral("DS18S20"));

    // No thermometer among several devices: nothing to measure.
    takeDetection(state, busResult({kX, QStringLiteral("01000000000000AA")}));
    EXPECT_EQ(state.Sensors.size(), 1u);
    EXPECT_FALSE(state.primary().found());
    EXPECT_EQ(state.BusDevices, 2u);

    // One device, as a one-sensor program takes it.
    takeDetection(state, busResult({kA}));
    EXPECT_EQ(state.Sensors.size(), 1u);
    EXPECT_EQ(state.primary().SerialNumber, kA);
    EXPECT_EQ(state.BusDevices, 1u);
}

// The run without a window searches with the same steps, serving events meanwhile, and takes what it
// found into the program state; a stop request during any wait ends the search at once.
TEST(HeadlessSearch, FindsOrGivesWay)
{
    const struct
    {
        const char* what;
        QStringList answers;
        int giveWayAtWait; // -1: never
        bool found;
        int reads;
        qint64 elapsedMs;
    } cases[] = {
        {"found at the second attempt", {""}, -1, true, 2, 200 + 500 + 200},
        {"never answers", {"", "", ""}, -1, false, 3, qint64{3} * (200 + 500)},
        {"stopped before the first read", {}, 0, false, 0, 0},
        {"stopped after the first miss", {""}, 1, false, 1, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Search s;
        s.adapter.serialAnswers.assign(c.answers.begin(), c.answers.end());
        s.adapter.serial = QStringLiteral("10000700000000AB");
        ProgramState state;
        state.Port = 5;
        HeadlessRun run(state, s.adapter, s.clock, s.messages, nullptr, nullptr);
        s.clock.onWait = [&run, &c, waits = 0](int) mutable {
            if (waits++ == c.giveWayAtWait)
                run.giveWay();
        };
        EXPECT_EQ(run.findSensor(), c.found);
        EXPECT_EQ(state.shown().SensorFound.load(), c.found ? 1 : 0);
        if (c.found) {
            EXPECT_EQ(state.shown().SensorType.load(), kSensorDS1820);
            EXPECT_EQ(state.shown().SerialNumber, QStringLiteral("10000700000000AB"));
        }
        EXPECT_EQ(s.adapter.calls().count(QStringLiteral("kpReadSN")), c.reads);
        EXPECT_EQ(s.adapter.calls().mid(0, 2), QStringList({"kpDone", "kpInit(5)"}));
        // A step left behind would run now.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(s.adapter.calls().count(QStringLiteral("kpReadSN")), c.reads);
        EXPECT_EQ(s.elapsedMs(), c.elapsedMs);
        EXPECT_TRUE(s.messages.shown.empty());
    }
}

// Without a window, a bus of several: every thermometer taken, and a bus of none is a search that
// found no sensor.
TEST(HeadlessSearch, TakesEveryThermometerOfABusAndNeedsOne)
{
    const struct
    {
        const char* what;
        QStringList roms;
        bool found;
        std::size_t listed;
    } cases[] = {
        {"three thermometers and another device", {kA, kX, kB, kC}, true, 3},
        {"no thermometer", {kX, QStringLiteral("01000000000000AA")}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Search s;
        s.adapter.searches = true;
        for (const QString& rom : c.roms)
            s.adapter.bus.push_back({rom, {}, {}, PowerSupply::External, true});
        ProgramState state;
        state.Port = 5;
        HeadlessRun run(state, s.adapter, s.clock, s.messages, nullptr, nullptr);
        EXPECT_EQ(run.findSensor(), c.found);
        EXPECT_EQ(state.Sensors.size(), c.listed);
        EXPECT_EQ(state.BusDevices, static_cast<std::size_t>(c.roms.size()));
        EXPECT_EQ(state.primary().found(), c.found);
        EXPECT_TRUE(s.messages.shown.empty());
    }
}

TEST(openPort, ClosesTheLibraryAndOpensItOnThePort)
{
    FakeAdapter adapter;
    MessageAnswerer messages;
    EXPECT_TRUE(openPort(12, adapter, messages));
    EXPECT_EQ(adapter.calls(), QStringList({"kpDone", "kpInit(12)"}));
    EXPECT_TRUE(messages.shown.empty());
}
