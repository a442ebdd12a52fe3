#include "FakeAdapter.h"
#include "FakeClock.h"
#include "FakeDataWriter.h"
#include "FakeMeasureView.h"
#include "WaitFor.h"

#include "core/DemoWave.h"
#include "core/FormatTemp.h"
#include "core/History.h"
#include "core/ProgramState.h"
#include "core/SensorModels.h"
#include "core/Types.h"
#include "sensor/MeasuringThread.h"
#include "sensor/ReadingSink.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
using Kind = FakeMeasureView::Call::Kind;

// config: the configuration byte, 12 bits unless given. Byte 6 stays at 0x0C, as a clone's does, so
// these readings go by the rule by values (ReadingPolicy), never by the power-up signature.
FakeAdapter::Reading ds18b20(std::uint8_t lo, std::uint8_t hi, std::uint8_t config = 0x7F)
{
    FakeAdapter::Reading r;
    r.bytes = {lo, hi, 0, 0, config, 0xFF, 0x0C, 0x10};
    return r;
}
FakeAdapter::Reading ds18s20(std::uint8_t halfDegrees, std::uint8_t countRemain)
{
    FakeAdapter::Reading r;
    r.bytes = {halfDegrees, 0x00, 0x4B, 0x46, 0xFF, 0xFF, countRemain, 0x10};
    return r;
}
FakeAdapter::Reading failed()
{
    FakeAdapter::Reading r;
    r.readOk = false;
    return r;
}
// What every model's scratchpad holds from power-on until its first conversion: 85.0 °C.
const FakeAdapter::Reading kPowerOnDS18B20 = ds18b20(0x50, 0x05);
const FakeAdapter::Reading kPowerOnDS18S20 = ds18s20(0xAA, 0x0C);

// What the loop hands on beyond the window, as the measuring thread calls it.
struct RecordingSink : ReadingSink
{
    void runStarted() override { events.push_back('S'); }
    void takeReading(const Reading& r) override
    {
        events.push_back(r.periodDue ? 'P' : 'r');
        readings.push_back(r);
    }
    void runEnded() override { events.push_back('E'); }

    std::string events;
    std::vector<Reading> readings;
};

class ReadTempTest : public ::testing::Test
{
protected:
    ReadTempTest() : view(state)
    {
        state.Save = Logging::On;
        state.PeriodSave = 1;
        state.shown().LoL = -10.0;
        state.shown().HiL = 40.0;
    }

    // Runs the loop until the view has seen `counted` readings or errors, then lets the cycle end.
    void run(int counted, bool startCounter = true)
    {
        view.afterEach = [this, counted] {
            if (view.count(Kind::Reading) + view.count(Kind::Error) >= counted)
                state.Measuring = 0;
        };
        if (startCounter)
            state.SaveCounter = state.PeriodSave.load(); // as the start command does
        MeasuringThread thread(state, adapter, clock, &writer, view, &view, &sink);
        thread.waitServingCalls();
    }

    // Runs the loop until the adapter has been asked for `conversions` conversions, then lets the cycle end.
    void runConversions(int conversions)
    {
        view.afterEach = nullptr;
        int started = 0; // touched by the measuring thread only
        adapter.onConvert = [this, &started, conversions] {
            if (++started == conversions)
                state.Measuring = 0;
        };
        MeasuringThread thread(state, adapter, clock, &writer, view, &view);
        thread.waitServingCalls();
        adapter.onConvert = nullptr;
    }

    ProgramState state;
    FakeAdapter adapter;
    FakeClock clock;
    FakeDataWriter writer;
    FakeMeasureView view;
    RecordingSink sink;
};
} // namespace

TEST_F(ReadTempTest, DemonstrationWaveDiscardsTheFirstReadingThenFollowsThePhase)
{
    run(3);
    EXPECT_EQ(view.calls.front().kind, Kind::Refresh) << "the thread starts with a refresh";
    const std::vector<double> r = view.readings();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_NEAR(r[1], 1.3446, 1e-4);
    EXPECT_NEAR(r[2], 2.6784, 1e-4);
    EXPECT_EQ(formatTemp(r[1]), QStringLiteral("1.3"));
    EXPECT_EQ(formatTemp(r[2]), QStringLiteral("2.7"));
    EXPECT_EQ(r[2], demoWave(2));
    // Four cycles of 750 ms each: the discarded one and three recorded ones.
    EXPECT_EQ(clock.sleptMs(), 4 * MeasuringThread::kDemoCycleMs);
    const HistoryGroup h = state.shown().copyHistory();
    EXPECT_EQ(h.SampleCount, 3);
    EXPECT_EQ(h.Phase, 3);
    EXPECT_EQ(h.Samples[0].T, r[2]);
    EXPECT_EQ(h.Samples[0].LoL, -10.0);
    EXPECT_EQ(h.Samples[0].HiL, 40.0);
    EXPECT_EQ(h.TMax, r[2]);
    EXPECT_EQ(h.TMin, 0.0);
    EXPECT_EQ(state.Measuring, 0);
    for (const auto& c : view.calls)
        EXPECT_TRUE(c.onUiThread);
}

namespace {
// A sensor failing from the start, one way or another.
struct FailureCase
{
    const char* name;
    FakeAdapter::Reading answer;
    bool readsScratchpad;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailingSensorTest : public ReadTempTest, public ::testing::WithParamInterface<FailureCase>
{
};

FakeAdapter::Reading refused()
{
    FakeAdapter::Reading r;
    r.convertOk = false;
    return r;
}
} // namespace

// Cycle 1 is discarded, cycles 2 and 3 pass silently, cycles 4 and 5 are reported; every cycle still
// waits out a conversion time.
TEST_P(FailingSensorTest, IsReportedAfterTheAllowanceAndKeepsThePeriod)
{
    const FailureCase& c = GetParam();
    state.shown().SensorFound = 1;
    adapter.steady = c.answer;
    std::vector<qint64> sleptBefore; // the clock's slept time at each conversion
    adapter.onConvert = [&] { sleptBefore.push_back(clock.sleptMs()); };
    run(2);

    ASSERT_EQ(view.calls.size(), 5u);
    EXPECT_EQ(view.calls[0].kind, Kind::Refresh);
    EXPECT_EQ(view.calls[1].kind, Kind::Refresh);
    EXPECT_EQ(view.calls[2].kind, Kind::Error);
    EXPECT_EQ(view.count(Kind::Error), 2);
    EXPECT_EQ(adapter.calls().count(QStringLiteral("kpConvertTempDS1820")), 5);
    EXPECT_EQ(adapter.calls().contains(QStringLiteral("kpReadMemDS1820")), c.readsScratchpad);
    ASSERT_EQ(sleptBefore.size(), 5u);
    sleptBefore.push_back(clock.sleptMs());
    for (std::size_t i = 1; i < sleptBefore.size(); ++i)
        EXPECT_GE(sleptBefore[i] - sleptBefore[i - 1], state.shown().model().conversionMs) << "cycle " << i;
    EXPECT_EQ(state.shown().copyHistory().SensorError, 1);
    EXPECT_EQ(state.shown().copyHistory().SampleCount, 0);
    // One line per reported cycle, with 1000.0 and the newest record's limits (none yet: 0.0).
    const auto lines = writer.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].t, kNoReading);
    EXPECT_EQ(lines[0].lo, 0.0);
    EXPECT_EQ(lines[0].hi, 0.0);
}

INSTANTIATE_TEST_SUITE_P(ReadTempTest, FailingSensorTest,
                         ::testing::Values(FailureCase{"ReadFails", failed(), true},
                                           // An adapter that is gone refuses the conversion at once.
                                           FailureCase{"ConversionRefused", refused(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The data file writes the newest held record's range beside a reading, as stored files always had it;
// a failure holds no record, so its line keeps the last good reading's range even when the permitted
// range has changed since, while the reading itself is judged by the range as it is now.
TEST_F(ReadTempTest, AFailedReadingsLineCarriesTheLastGoodReadingsRange)
{
    state.shown().SensorFound = 1;
    adapter.readings = {ds18b20(0x91, 0x01), ds18b20(0x91, 0x01), failed(), failed(), failed(),
                        ds18b20(0xA0, 0x01)};
    view.afterEach = [this] {
        const int counted = view.count(Kind::Reading) + view.count(Kind::Error);
        if (counted == 1 && state.shown().LoL == -10.0) {
            state.shown().LoL = 5.0; // the user narrows the range after the first good reading
            state.shown().HiL = 15.0;
        }
        if (counted >= 3)
            state.Measuring = 0;
    };
    state.SaveCounter = state.PeriodSave.load();
    {
        MeasuringThread thread(state, adapter, clock, &writer, view, &view, &sink);
        thread.waitServingCalls();
    }

    struct Expected
    {
        const char* what;
        double t;
        double low, high;             // the range it was judged by
        double loggedLow, loggedHigh; // the range its line carries
    };
    const Expected expected[] = {
        {"good, before the change", 25.0625, -10.0, 40.0, -10.0, 40.0},
        {"failed, after the change", kNoReading, 5.0, 15.0, -10.0, 40.0},
        {"good, after the change", 26.0, 5.0, 15.0, 5.0, 15.0},
    };
    const auto lines = writer.lines();
    ASSERT_EQ(lines.size(), std::size(expected));
    ASSERT_EQ(sink.readings.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        const Reading& r = sink.readings[i];
        EXPECT_EQ(r.t, e.t) << e.what;
        EXPECT_EQ(r.low, e.low) << e.what;
        EXPECT_EQ(r.high, e.high) << e.what;
        EXPECT_EQ(r.loggedLow, e.loggedLow) << e.what;
        EXPECT_EQ(r.loggedHigh, e.loggedHigh) << e.what;
        EXPECT_EQ(lines[i].t, e.t) << e.what;
        EXPECT_EQ(lines[i].lo, e.loggedLow) << e.what;
        EXPECT_EQ(lines[i].hi, e.loggedHigh) << e.what;
    }
}

TEST_F(ReadTempTest, AllowanceIsTwoPerRunNotPerStreak)
{
    state.shown().SensorFound = 1;
    adapter.readings = {ds18b20(0x91, 0x01),
                        ds18b20(0x91, 0x01),
                        failed(),
                        ds18b20(0xA0, 0x01),
                        failed(),
                        ds18b20(0xA0, 0x01),
                        failed(),
                        ds18b20(0xB0, 0x01)};
    run(5);
    // Reading 1 discarded; the third failure of the run is reported at once.
    std::vector<Kind> kinds;
    for (const auto& c : view.calls)
        if (c.kind != Kind::Refresh)
            kinds.push_back(c.kind);
    EXPECT_EQ(kinds,
              (std::vector<Kind>{Kind::Reading, Kind::Reading, Kind::Reading, Kind::Error, Kind::Reading}));
    EXPECT_EQ(view.readings().front(), 25.0625);
    EXPECT_EQ(state.shown().copyHistory().SensorError, 0) << "a valid reading clears the error";
}

namespace {
// A cycle whose first reading is a power-on value, or close to one. (Which answers the rule believes is
// ReadingPolicy's table; this is the loop making the conversions it asks for.)
struct PowerOnCase
{
    const char* name;
    std::uint8_t SensorType;
    FakeAdapter::Reading discarded;            // the run's first reading
    std::vector<FakeAdapter::Reading> answers; // after it
    double shown;                              // the first reading shown
    int conversions;                           // conversions up to it, the discarded one left out
};

void PrintTo(const PowerOnCase& c, std::ostream* os)
{
    *os << c.name;
}

class PowerOnValueTest : public ReadTempTest, public ::testing::WithParamInterface<PowerOnCase>
{
};

const FakeAdapter::Reading kAt16DS18B20 = ds18b20(0x00, 0x01);
const FakeAdapter::Reading kAt16DS18S20 = ds18s20(0x20, 0x0C);
} // namespace

TEST_P(PowerOnValueTest, TakesTheConversionsTheRuleAsksForEachWithItsWait)
{
    const PowerOnCase& c = GetParam();
    state.shown().SensorFound = 1;
    state.shown().SensorType = c.SensorType;
    adapter.readings = {c.discarded};
    adapter.readings.insert(adapter.readings.end(), c.answers.begin(), c.answers.end());
    adapter.steady = ds18b20(0x91, 0x01); // 25.0625
    run(1);
    ASSERT_EQ(view.readings().size(), 1u);
    EXPECT_EQ(view.readings()[0], c.shown);
    EXPECT_EQ(state.shown().copyHistory().SampleCount, 1);
    EXPECT_EQ(adapter.calls().count(QStringLiteral("kpConvertTempDS1820")), 1 + c.conversions);
    EXPECT_EQ(clock.sleptMs(), (1 + c.conversions) * modelOf(c.SensorType).conversionMs)
        << "every conversion has its full wait";
}

INSTANTIATE_TEST_SUITE_P(
    ReadTempTest, PowerOnValueTest,
    ::testing::Values(
        PowerOnCase{"DS18B20Restarted",
                    kSensorDS18B20,
                    kAt16DS18B20,
                    {kPowerOnDS18B20, ds18b20(0xE1, 0x01)},
                    30.0625,
                    2},
        PowerOnCase{"DS18B20RestartedAfterTwo",
                    kSensorDS18B20,
                    kAt16DS18B20,
                    {kPowerOnDS18B20, kPowerOnDS18B20, ds18b20(0xE1, 0x01)},
                    30.0625,
                    3},
        PowerOnCase{"DS18B20ReallyAt85",
                    kSensorDS18B20,
                    kAt16DS18B20,
                    {kPowerOnDS18B20, kPowerOnDS18B20, kPowerOnDS18B20},
                    85.0,
                    3},
        // The discarded reading is still the sensor's word: 84.9375 leads up to 85.0.
        PowerOnCase{"DS18B20RoseThere", kSensorDS18B20, ds18b20(0x4F, 0x05), {kPowerOnDS18B20}, 85.0, 1},
        PowerOnCase{"DS18B20JustAbove85", kSensorDS18B20, kAt16DS18B20, {ds18b20(0x51, 0x05)}, 85.0625, 1},
        // A failure refutes it: a failure let pass, then the next cycle's reading.
        PowerOnCase{
            "DS18B20ThenAFailure", kSensorDS18B20, kAt16DS18B20, {kPowerOnDS18B20, failed()}, 25.0625, 3},
        PowerOnCase{"DS18S20Restarted",
                    kSensorDS18S20,
                    kAt16DS18S20,
                    {kPowerOnDS18S20, ds18s20(0x32, 0x0C)},
                    25.0,
                    2},
        PowerOnCase{"DS18S20ReallyAt85",
                    kSensorDS18S20,
                    kAt16DS18S20,
                    {kPowerOnDS18S20, kPowerOnDS18S20, kPowerOnDS18S20},
                    85.0,
                    3}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// A run's answers (the first is discarded) and where set-ups come.
struct SetUpCase
{
    const char* name;
    std::uint8_t SensorType;
    std::vector<FakeAdapter::Reading> answers;
    std::vector<long> setUps; // for each set-up, the conversions made before it
};

void PrintTo(const SetUpCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetUpTest : public ReadTempTest, public ::testing::WithParamInterface<SetUpCase>
{
};

const FakeAdapter::Reading k25DS18B20 = ds18b20(0x91, 0x01);
} // namespace

// The set-up comes before the run's first conversion, on the measuring thread. A sensor that may have
// been powered up since, at the resolution stored in its EEPROM, is set up again before its next
// conversion, once.
TEST_P(SetUpTest, ComesFirstAndAfterTheSensorMayHavePoweredUp)
{
    const SetUpCase& c = GetParam();
    state.shown().SensorFound = 1;
    state.shown().SensorType = c.SensorType;
    adapter.config = 0x1F; // what the set-up reads: 9 bits, so each set-up writes
    adapter.readings.assign(c.answers.begin(), c.answers.end());
    adapter.steady = k25DS18B20;
    runConversions(static_cast<int>(c.answers.size()) + 1);

    const QStringList calls = adapter.calls();
    std::vector<long> setUps;
    for (auto it = calls.begin(); it != calls.end(); ++it)
        if (it->startsWith(QStringLiteral("kpReadScratchpadDS1820")))
            setUps.push_back(std::count(calls.begin(), it, QStringLiteral("kpConvertTempDS1820")));
    EXPECT_EQ(setUps, c.setUps);
    EXPECT_EQ(adapter.writes().size(), c.setUps.size());
    for (const auto& written : adapter.writes())
        EXPECT_EQ(written, (std::array<std::uint8_t, 3>{75, 70, 0x7F})) << "twelve bits";
    EXPECT_FALSE(adapter.overlapped());
}

INSTANTIATE_TEST_SUITE_P(
    ReadTempTest, SetUpTest,
    ::testing::Values(
        SetUpCase{"SteadyReadings", kSensorDS18B20, {k25DS18B20, k25DS18B20, k25DS18B20}, {0}},
        SetUpCase{"AfterTwoFailures",
                  kSensorDS18B20,
                  {k25DS18B20, failed(), failed(), ds18b20(0x90, 0x01), k25DS18B20},
                  {0, 4}},
        SetUpCase{
            "AfterAFailedFirstReading", kSensorDS18B20, {failed(), ds18b20(0x90, 0x01), k25DS18B20}, {0, 2}},
        SetUpCase{"FailuresNeverFollowedByAReading", kSensorDS18B20, {k25DS18B20, failed(), failed()}, {0}},
        // A refuted power-on value is a restart too.
        SetUpCase{"AfterAPowerOnValue",
                  kSensorDS18B20,
                  {k25DS18B20, kPowerOnDS18B20, ds18b20(0x90, 0x01), k25DS18B20},
                  {0, 3}},
        SetUpCase{"NotAtABelievedEightyFive",
                  kSensorDS18B20,
                  {k25DS18B20, kPowerOnDS18B20, kPowerOnDS18B20, kPowerOnDS18B20, k25DS18B20},
                  {0}},
        // Powered up between two cycles: the conversion covered up the power-on value, and only the
        // configuration shows it.
        SetUpCase{"AfterAReadingWithoutTwelveBits",
                  kSensorDS18B20,
                  {k25DS18B20, ds18b20(0x90, 0x01, 0x1F), k25DS18B20},
                  {0, 2}},
        SetUpCase{
            "OtherModelsNeedNone", kSensorDS18S20, {ds18s20(0x32, 0x0C), failed(), ds18s20(0x32, 0x0C)}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadTempTest, FullHistoryDropsTheOldestAndPhaseWraps)
{
    {
        std::lock_guard lock(state.shown().HistoryLock);
        for (int k = 0; k < kHistorySize; ++k)
            state.shown().History.Samples[k] = {static_cast<double>(k), 0, 0};
        state.shown().History.SampleCount = kHistorySize;
        state.shown().History.Phase = 139;
    }
    state.shown().SensorFound = 1;
    adapter.steady = ds18b20(0x50, 0x00); // 5.0
    run(1);
    const HistoryGroup h = state.shown().copyHistory();
    EXPECT_EQ(h.Phase, 0);
    EXPECT_EQ(h.SampleCount, kHistorySize);
    EXPECT_EQ(h.Samples[0].T, 5.0);
    EXPECT_EQ(h.Samples[1].T, 0.0);
    EXPECT_EQ(h.Samples[139].T, 138.0) << "the oldest record (139) is dropped";
    EXPECT_EQ(h.TMax, 138.0);
    EXPECT_EQ(h.TMin, 0.0);
}

TEST_F(ReadTempTest, StatisticsCoverOnlyHeldRecords)
{
    resetHistory(state.shown());
    {
        std::lock_guard lock(state.shown().HistoryLock);
        state.shown().History.Samples[1].T = -50.0; // beyond SampleCount: must not count
    }
    state.shown().SensorFound = 1;
    adapter.steady = ds18b20(0x91, 0x01);
    run(1);
    const HistoryGroup h = state.shown().copyHistory();
    EXPECT_EQ(h.SampleCount, 1);
    EXPECT_EQ(h.TMax, 25.0625);
    EXPECT_EQ(h.TMin, 25.0625);
}

TEST_F(ReadTempTest, LoggingPeriodAndCounterWrap)
{
    state.PeriodSave = 3;
    run(7);
    // The first counted reading is logged at once, then every third.
    EXPECT_EQ(writer.lines().size(), 3u);
    EXPECT_EQ(state.SaveCounter, 1);

    state.Save = Logging::Off;
    state.SaveCounter = 250;
    view.calls.clear();
    run(10, false);
    EXPECT_EQ(writer.lines().size(), 3u);
    EXPECT_EQ(state.SaveCounter, 4) << "keeps counting while logging is off, wrapping at 256";
    // Beyond the window, every counted reading goes on, and the period holds whether or not a line is
    // written: from each run's first reading on, every third.
    EXPECT_EQ(sink.events, "SPrrPrrPES"
                           "PrrPrrPrrPE");
}

TEST_F(ReadTempTest, PauseRequestIsAnsweredAndHoldsTheLines)
{
    state.FilePause = FilePauseStep::Asked;
    view.afterEach = nullptr;
    state.SaveCounter = 1;
    int readings = 0;
    view.afterEach = [&] {
        if (view.calls.back().kind != Kind::Reading)
            return;
        ++readings;
        if (readings == 1) {
            EXPECT_EQ(state.FilePause, FilePauseStep::KeptAway) << "answered in the first counted cycle";
        }
        if (readings == 3)
            state.FilePause = FilePauseStep::None; // the user-interface side is done with the file
        if (readings == 5)
            state.Measuring = 0;
    };
    MeasuringThread thread(state, adapter, clock, &writer, view, &view);
    thread.waitServingCalls();
    EXPECT_EQ(writer.lines().size(), 2u) << "lines only in readings 4 and 5";
}

TEST_F(ReadTempTest, DataFileFailureEndsTheLoopAtOnce)
{
    writer.failAfter = 1;
    view.afterEach = nullptr;
    state.SaveCounter = 1;
    MeasuringThread thread(state, adapter, clock, &writer, view, &view, &sink);
    thread.waitServingCalls();
    EXPECT_EQ(writer.lines().size(), 1u);
    EXPECT_EQ(view.count(Kind::Reading), 1) << "the failing cycle shows nothing";
    EXPECT_EQ(sink.events, "SPE") << "the run's end is said however the loop ended";
    EXPECT_EQ(state.Measuring, 1) << "left set: the stop command finds the thread ended";
}

// A cycle of power-up answers converts again and again; a stop asked meanwhile ends it at the next
// conversion, and the power-up answers it had leave nothing behind: no reading, no failure, no line.
TEST_F(ReadTempTest, AStopDuringPowerUpConversionsEndsTheCycleWithNothingLogged)
{
    // A genuine DS18B20 at 25.0625 °C (byte 6 = 0x10 - 1), then its power-up scratchpad (byte 6 0x0C).
    FakeAdapter::Reading genuine;
    genuine.bytes = {0x91, 0x01, 0, 0, 0x7F, 0xFF, 0x0F, 0x10};
    state.shown().SensorFound = 1;
    state.shown().SensorType = kSensorDS18B20;
    adapter.readings = {genuine, genuine};
    adapter.steady = kPowerOnDS18B20;
    adapter.steady.bytes[6] = 0x0C;
    constexpr int kStopAtConversion = 4; // the second power-up answer's
    int conversions = 0;
    adapter.onConvert = [&] {
        if (++conversions == kStopAtConversion)
            state.Measuring = 0;
    };
    view.afterEach = nullptr;
    state.SaveCounter = state.PeriodSave.load();
    MeasuringThread thread(state, adapter, clock, &writer, view, &view, &sink);
    thread.waitServingCalls();

    EXPECT_EQ(conversions, kStopAtConversion);
    EXPECT_EQ(view.readings(), std::vector<double>{25.0625});
    EXPECT_EQ(view.count(Kind::Error), 0);
    ASSERT_EQ(writer.lines().size(), 1U);
    EXPECT_EQ(writer.lines()[0].t, 25.0625);
    EXPECT_EQ(sink.readings.size(), 1U);
}

// Stopping at any moment, also while the thread waits in a synchronous call, always ends the thread.
TEST_F(ReadTempTest, StopAtAnyMomentNeverDeadlocks)
{
    view.afterEach = nullptr;
    for (int round = 0; round < 50; ++round) {
        state.SaveCounter = 0;
        MeasuringThread thread(state, adapter, clock, &writer, view, &view);
        QTimer::singleShot(round % 3, [&] { state.Measuring = 0; });
        thread.waitServingCalls();
        EXPECT_TRUE(thread.isFinished());
        EXPECT_EQ(state.Measuring, 0);
    }
}

// A stop from inside a queued call (the window's deferred close is one): Qt holds back the queued calls
// posted after that delivery began, the thread's next refresh among them, yet the wait must serve it and
// end.
TEST_F(ReadTempTest, AStopFromInsideAQueuedCallStillServesTheThreadAndEnds)
{
    state.shown().SensorFound = 1;
    state.shown().SensorType = kSensorDS18B20;
    adapter.steady = ds18b20(0x91, 0x01);
    std::atomic<int> conversions{0};
    adapter.onConvert = [&] { ++conversions; };
    MeasuringThread thread(state, adapter, clock, &writer, view, &view);
    ASSERT_TRUE(waitFor([&] { return conversions >= 2; }));
    bool ended = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            // The thread posts its next refresh while this call is being delivered.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            state.Measuring = 0;
            thread.waitServingCalls();
            ended = true;
        },
        Qt::QueuedConnection);
    EXPECT_TRUE(waitFor([&] { return ended; }));
}
