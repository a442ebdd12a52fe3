#include "FakeAdapter.h"
#include "FakeClock.h"
#include "FakeDataWriter.h"
#include "FakeMeasureView.h"

#include "core/ProgramState.h"
#include "core/Resolution.h"
#include "core/SensorModels.h"
#include "sensor/ConversionPlan.h"
#include "sensor/MeasuringThread.h"
#include "sensor/ReadingSink.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <array>
#include <map>
#include <thread>
#include <vector>

// The measuring loop over a bus of several sensors, on an adapter that searches and addresses.
namespace {
const QString kA = QStringLiteral("28000000000000A1"); // DS18B20, the primary
const QString kB = QStringLiteral("28000000000000B2"); // DS18B20
const QString kC = QStringLiteral("10000800000000C3"); // DS18S20
const QString kD = QStringLiteral("28000000000000D4"); // DS18B20, joins later

// A DS18B20's scratchpad at t sixteenths of a degree, at 12 bits; byte 6 kept at 0x0C as a clone does, so
// the rule by values decides (ReadingPolicy).
FakeAdapter::Reading ds18b20(int sixteenths)
{
    FakeAdapter::Reading r;
    r.bytes = {static_cast<std::uint8_t>(sixteenths & 0xFF),
               static_cast<std::uint8_t>(sixteenths >> 8),
               0,
               0,
               0x7F,
               0xFF,
               0x0C,
               0x10};
    return r;
}
FakeAdapter::Reading ds18s20(std::uint8_t halfDegrees)
{
    FakeAdapter::Reading r;
    r.bytes = {halfDegrees, 0x00, 0x4B, 0x46, 0xFF, 0xFF, 0x0C, 0x10};
    return r;
}
FakeAdapter::Reading failed()
{
    FakeAdapter::Reading r;
    r.readOk = false;
    return r;
}

struct RecordingSink : ReadingSink
{
    void runStarted() override {}
    void takeReading(const Reading& r) override { readings.push_back(r); }
    void runEnded() override {}
    void sensorRemoved(const QString& rom) override { removed << rom; }
    std::vector<Reading> readings;
    QStringList removed;
};

class BusLoopTest : public ::testing::Test
{
protected:
    BusLoopTest() : view(state)
    {
        state.Save = Logging::On;
        state.PeriodSave = 1;
        adapter.searches = true;
        adapter.bus = {device(kA, ds18b20(20 * 16)), device(kB, ds18b20(30 * 16)),
                       device(kC, ds18s20(2 * 40))};
        for (const auto& d : adapter.bus)
            state.addSensor(d.rom, identify(d.rom));
        state.BusDevices = adapter.bus.size();
    }
    static FakeAdapter::Device device(const QString& rom, const FakeAdapter::Reading& steady)
    {
        FakeAdapter::Device d;
        d.rom = rom;
        d.steady = steady;
        return d;
    }
    static std::uint8_t identify(const QString& rom)
    {
        return rom.startsWith(QStringLiteral("10")) ? kSensorDS18S20 : kSensorDS18B20;
    }

    // Runs until `cycles` refreshes have shown readings; `each` runs after every refresh, on the
    // user-interface thread, with the number of refreshes so far.
    void run(int cycles, const std::function<void(int)>& each = {})
    {
        int refreshes = 0;
        view.afterEach = [&, cycles] {
            if (view.calls.back().kind != FakeMeasureView::Call::Refresh ||
                view.cycleSizes.size() == static_cast<std::size_t>(refreshes))
                return;
            refreshes = static_cast<int>(view.cycleSizes.size());
            if (each)
                each(refreshes);
            if (refreshes >= cycles)
                state.Measuring = 0;
        };
        state.SaveCounter = state.PeriodSave.load();
        MeasuringThread thread(state, adapter, clock, &writer, view, &view, &sink);
        thread.waitServingCalls();
    }
    // The sink's readings of one sensor, in order.
    std::vector<double> readingsOf(const QString& rom) const
    {
        std::vector<double> t;
        for (const Reading& r : sink.readings)
            if (r.sensor == rom)
                t.push_back(r.t);
        return t;
    }

    ProgramState state;
    FakeAdapter adapter;
    FakeClock clock;
    FakeDataWriter writer;
    FakeMeasureView view;
    RecordingSink sink;
};
} // namespace

TEST(ConversionPlan, APassiveAdapterConvertsAParasiteBusOneAfterAnother)
{
    using P = PowerSupply;
    const struct
    {
        AdapterKind kind;
        std::vector<PowerSupply> supplies;
        ConversionPlan plan;
    } cases[] = {
        {AdapterKind::Passive, {P::External, P::External}, ConversionPlan::Together},
        {AdapterKind::Passive, {P::External, P::Parasite}, ConversionPlan::OneAfterAnother},
        {AdapterKind::Passive, {P::Unknown, P::External}, ConversionPlan::Together},
        {AdapterKind::Unknown, {P::Parasite}, ConversionPlan::OneAfterAnother},
        {AdapterKind::Ds2480b, {P::Parasite, P::Parasite}, ConversionPlan::Together},
        {AdapterKind::KernelBus, {P::Parasite, P::External}, ConversionPlan::Together},
        {AdapterKind::Passive, {}, ConversionPlan::Together},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(conversionPlan(c.kind, c.supplies), c.plan);
    }
}

TEST_F(BusLoopTest, EachCycleConvertsTheBusOnceReadsEverySensorAddressedAndRefreshesOnce)
{
    run(3);
    // Per cycle: one conversion for the bus, its one wait, each scratchpad by its ROM code.
    const QStringList calls = adapter.calls();
    EXPECT_EQ(calls.count(QStringLiteral("kpConvertAll")), 4) << "the discarded first cycle and three";
    EXPECT_EQ(calls.count(QStringLiteral("kpConvertTempDS1820")), 0);
    EXPECT_EQ(calls.count(QStringLiteral("kpReadMemDS1820")), 0);
    EXPECT_EQ(calls.count(QStringLiteral("kpReadMemROM(%1)").arg(kC)), 4);
    EXPECT_EQ(calls.count(QStringLiteral("kpReadMemROM(%1)").arg(kB)), 5) << "and once for its set-up";
    EXPECT_EQ(calls.count(QStringLiteral("kpPowerSupplyROM(%1)").arg(kC)), 1) << "asked once in the run";
    EXPECT_EQ(clock.sleptMs(), 4 * kConversionMs12Bits);
    EXPECT_EQ(view.cycleSizes, (std::vector<std::size_t>{3, 3, 3}));

    // Distinct temperatures, never mixed: each reading, history and line is its own sensor's.
    EXPECT_EQ(readingsOf(kA), (std::vector<double>{20.0, 20.0, 20.0}));
    EXPECT_EQ(readingsOf(kB), (std::vector<double>{30.0, 30.0, 30.0}));
    EXPECT_EQ(readingsOf(kC), (std::vector<double>{40.0, 40.0, 40.0}));
    EXPECT_EQ(state.Sensors[1].copyHistory().Samples[0].T, 30.0);
    EXPECT_EQ(state.Sensors[2].copyHistory().SampleCount, 3);
    std::map<QString, std::vector<double>> lines;
    for (const auto& l : writer.lines()) {
        lines[l.rom].push_back(l.t);
        EXPECT_EQ(l.primary, l.rom == kA) << l.rom.toStdString();
    }
    EXPECT_EQ(lines[kC], (std::vector<double>{40.0, 40.0, 40.0}));
    EXPECT_EQ(lines.size(), 3u);
    const Reading& c = sink.readings.back();
    EXPECT_EQ(c.sensor, kC);
    EXPECT_EQ(c.name, QStringLiteral("DS18S20 …00C3"));
    EXPECT_EQ(c.type, kSensorDS18S20);
    EXPECT_FALSE(c.primary);
    EXPECT_TRUE(sink.readings.front().primary);
    EXPECT_FALSE(adapter.overlapped());
}

TEST_F(BusLoopTest, AParasiteSensorOnAPassiveAdapterConvertsEachSensorWithItsOwnWait)
{
    adapter.bus[1].supply = PowerSupply::Parasite;
    run(1);
    const QStringList calls = adapter.calls();
    EXPECT_EQ(calls.count(QStringLiteral("kpConvertAll")), 0);
    EXPECT_EQ(calls.count(QStringLiteral("kpConvertROM(%1)").arg(kA)), 2);
    EXPECT_EQ(clock.sleptMs(), 2 * 3 * kConversionMs12Bits);
    EXPECT_EQ(readingsOf(kB), (std::vector<double>{30.0}));

    adapter.adapterKind = AdapterKind::Ds2480b; // holds a strong pull-up for the whole bus
    view.cycleSizes.clear();
    run(1);
    EXPECT_EQ(adapter.calls().count(QStringLiteral("kpConvertAll")), 2);
}

TEST_F(BusLoopTest, OneSensorFailsAloneAndTheOthersKeepTheirReadings)
{
    adapter.bus[1].steady = failed();
    run(4);
    EXPECT_EQ(readingsOf(kA), (std::vector<double>{20.0, 20.0, 20.0, 20.0}));
    // Its own allowance: two failures pass silently, the next are shown, in the cycle's one refresh.
    EXPECT_EQ(readingsOf(kB), (std::vector<double>{kNoReading, kNoReading}));
    EXPECT_EQ(view.cycleSizes, (std::vector<std::size_t>{2, 2, 3, 3}));
    EXPECT_EQ(state.Sensors[1].copyHistory().SensorError, 1);
    EXPECT_EQ(state.Sensors[0].copyHistory().SensorError, 0);
    EXPECT_EQ(state.Sensors[2].copyHistory().SensorError, 0);
    EXPECT_EQ(adapter.calls().count(QStringLiteral("kpSearchROM")), 1) << "a failure streak looks at the bus";
}

TEST_F(BusLoopTest, ASensorPulledMidCycleFailsAloneStaysListedAndReadsAgainWhenBack)
{
    int conversions = 0;
    adapter.onConvert = [&] {
        ++conversions;
        // Pulled between the conversion and its read-out, then back three cycles later.
        if (conversions == 4 || conversions == 7)
            adapter.editBus([&](auto& bus) { bus[2].present = conversions == 7; });
    };
    run(8);
    const std::vector<double> c = readingsOf(kC);
    ASSERT_GE(c.size(), 4u);
    EXPECT_EQ(c[0], 40.0);
    EXPECT_EQ(c[1], 40.0);
    // The run's allowance let two failures pass; the third is shown, then it reads again.
    EXPECT_EQ(c[2], kNoReading);
    EXPECT_EQ(c[3], 40.0);
    EXPECT_EQ(readingsOf(kA).size(), 8u) << "the others never miss a cycle";
    EXPECT_EQ(state.Sensors.size(), 3u) << "listed all along";
    EXPECT_EQ(state.Sensors[2].SerialNumber, kC);
}

TEST_F(BusLoopTest, ASensorFoundByTheSearchJoinsAtTheRefreshAndIsReadFromTheNextCycle)
{
    adapter.bus.push_back(device(kD, ds18b20(50 * 16)));
    // The search every ten seconds: 14 cycles of 750 ms.
    run(16);
    ASSERT_EQ(state.Sensors.size(), 4u);
    EXPECT_EQ(state.Sensors[3].SerialNumber, kD) << "at the end, the others keep their places";
    EXPECT_EQ(state.Sensors[0].SerialNumber, kA);
    EXPECT_EQ(state.Sensors[3].name(), QStringLiteral("DS18B20 …00D4"));
    EXPECT_EQ(adapter.calls().count(QStringLiteral("kpSearchROM")), 1);
    EXPECT_EQ(view.listChanges, 1);
    const std::vector<double> d = readingsOf(kD);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.front(), 50.0);
    EXPECT_EQ(view.cycleSizes.back(), 4u);
    EXPECT_EQ(readingsOf(kA).size(), 16u);
}

TEST_F(BusLoopTest, APowerOnValueIsCheckedAgainByConvertingThatSensorAlone)
{
    // The DS18S20's power-up bytes equal a real 85.0: its cycle converts it again, addressed.
    adapter.bus[2].readings = {ds18s20(80), ds18s20(0xAA), ds18s20(82)};
    run(1);
    const QStringList calls = adapter.calls();
    EXPECT_EQ(calls.count(QStringLiteral("kpConvertAll")), 2);
    EXPECT_EQ(calls.count(QStringLiteral("kpConvertROM(%1)").arg(kC)), 1);
    EXPECT_EQ(calls.count(QStringLiteral("kpConvertROM(%1)").arg(kA)), 0);
    EXPECT_EQ(calls.count(QStringLiteral("kpConvertROM(%1)").arg(kB)), 0);
    EXPECT_EQ(readingsOf(kC), (std::vector<double>{41.0}));
    EXPECT_EQ(readingsOf(kB), (std::vector<double>{30.0}));
    EXPECT_EQ(clock.sleptMs(), 3 * kConversionMs12Bits) << "the re-check waits out its conversion";
}

TEST_F(BusLoopTest, ASetUpAfterAPowerUpIsAddressedToThatSensor)
{
    // B answers at 9 bits, as from its EEPROM after a power-up.
    FakeAdapter::Reading coarse = ds18b20(30 * 16);
    coarse.bytes[4] = 0x1F;
    adapter.bus[1].readings = {ds18b20(30 * 16), coarse};
    run(2);
    // After the run's first conversion (before it, each DS18B20's set-up finds the fake's blank
    // scratchpad).
    QStringList calls = adapter.calls();
    calls = calls.mid(calls.indexOf(QStringLiteral("kpConvertAll")));
    EXPECT_EQ(calls.filter(QStringLiteral("kpWriteScratchpadROM")),
              QStringList{QStringLiteral("kpWriteScratchpadROM(%1,0,0,127)").arg(kB)});
    EXPECT_EQ(calls.count(QStringLiteral("kpWriteScratchpadDS1820")), 0);
}

TEST_F(BusLoopTest, ARemovalAskedDuringTheRunIsCarriedOutInTheRefreshAndTheSensorIsNoLongerRead)
{
    run(3, [this](int refreshes) {
        if (refreshes == 1)
            state.RemovalsAsked << kB;
    });
    EXPECT_EQ(sink.removed, QStringList{kB});
    ASSERT_EQ(state.Sensors.size(), 2u);
    EXPECT_EQ(state.Sensors[1].SerialNumber, kC);
    EXPECT_EQ(view.cycleSizes, (std::vector<std::size_t>{3, 2, 2}));
    // Asked in the first refresh, carried out in the second: the sink had the second cycle's reading
    // before it, the window never shows it, and the third cycle reads the sensor no more.
    EXPECT_EQ(readingsOf(kB).size(), 2u);
    EXPECT_EQ(adapter.calls().count(QStringLiteral("kpReadMemROM(%1)").arg(kB)), 1 + 3);
    EXPECT_EQ(view.listChanges, 1);
}

TEST_F(BusLoopTest, OneDeviceGoesThroughTheEightWhileTheSearchStillLooksForMore)
{
    ProgramState one;
    one.addSensor(kA, kSensorDS18B20);
    one.BusDevices = 1;
    one.Save = Logging::Off;
    adapter.bus.resize(1);
    adapter.steady = ds18b20(21 * 16);
    FakeMeasureView oneView(one);
    int refreshes = 0;
    oneView.afterEach = [&] {
        if (oneView.cycleSizes.size() != static_cast<std::size_t>(refreshes)) {
            refreshes = static_cast<int>(oneView.cycleSizes.size());
            if (refreshes == 14)
                one.Measuring = 0;
        }
    };
    MeasuringThread thread(one, adapter, clock, nullptr, oneView, &oneView);
    thread.waitServingCalls();
    const QStringList calls = adapter.calls();
    EXPECT_EQ(calls.count(QStringLiteral("kpConvertTempDS1820")), 15);
    EXPECT_EQ(calls.count(QStringLiteral("kpReadMemDS1820")), 15);
    EXPECT_TRUE(calls.filter(QStringLiteral("ROM(")).isEmpty()) << calls.join(u' ').toStdString();
    EXPECT_EQ(calls.count(QStringLiteral("kpSearchROM")), 1);
    EXPECT_EQ(clock.sleptMs(), 15 * kConversionMs12Bits) << "today's cycle";
}

TEST_F(BusLoopTest, ACalibrationIsAppliedOnceBeforeTheHistoryTheLineAndTheMessage)
{
    // B reads 30.0; its probe's two points say it reads 0.5 high at 0 °C and 1.0 high at 100 °C.
    state.Sensors[1].setCalibration(*calibrationFromPoints(0.5, 0.0, 101.0, 100.0).calibration);
    state.Sensors[1].LoL = 29.8; // the corrected reading is outside, the raw one inside
    state.Sensors[1].HiL = 50.0;
    state.Sensors[1].ControlT = 1;
    // C by an offset; A has none.
    state.Sensors[2].setCalibration(*calibrationFromOffset(-0.25).calibration);
    run(2);
    const double corrected = (30.0 - 0.5) * 100.0 / 100.5; // 29.3532...
    bool firstOfB = true;
    for (const Reading& r : sink.readings) {
        SCOPED_TRACE(r.sensor.toStdString());
        if (r.sensor == kB) {
            EXPECT_EQ(r.raw, 30.0);
            EXPECT_NEAR(r.t, corrected, 1e-4);
            EXPECT_TRUE(r.calibrated);
            if (std::exchange(firstOfB, false)) {
                EXPECT_EQ(r.meaning.alarm, std::optional(true)) << "judged on the corrected value";
            }
        } else if (r.sensor == kC) {
            EXPECT_EQ(r.raw, 40.0);
            EXPECT_EQ(r.t, 39.75);
        } else {
            EXPECT_EQ(r.raw, 20.0);
            EXPECT_EQ(r.t, 20.0);
            EXPECT_FALSE(r.calibrated);
        }
    }
    EXPECT_EQ(readingsOf(kB).size(), 2u);
    EXPECT_NEAR(state.Sensors[1].copyHistory().Samples[0].T, corrected, 1e-4);
    for (const auto& l : writer.lines()) {
        if (l.rom == kB) {
            EXPECT_EQ(l.t, readingsOf(kB).front()) << "the data file has the corrected value";
        } else if (l.rom == kC) {
            EXPECT_EQ(l.t, 39.75);
        }
    }
}

TEST_F(BusLoopTest, EachProbesResolutionIsSetAndTheBusWaitsForWhatItsSensorsReallyDo)
{
    // The two DS18B20s at 10 bits; a DS18B20 answering with configuration `config`.
    const auto at = [](int sixteenths, std::uint8_t config) {
        FakeAdapter::Reading r = ds18b20(sixteenths);
        r.bytes[4] = config;
        return r;
    };
    adapter.bus.pop_back();
    ASSERT_TRUE(state.removeSensor(kC));
    state.Sensors[0].Resolution = 10;
    state.Sensors[1].Resolution = 10;
    adapter.bus[0].steady = at(20 * 16, 0x3F);
    adapter.bus[1].steady = at(30 * 16, 0x3F);
    run(3);
    // The run's first conversion waits the model's time (no configuration read yet), then 10 bits'.
    EXPECT_EQ(clock.sleptMs(), kConversionMs12Bits + 3 * conversionMsAt(10));
    // Set up once each, from the fake's blank scratchpad before the first conversion, keeping the rest.
    EXPECT_EQ(adapter.calls().filter(QStringLiteral("kpWriteScratchpadROM")),
              (QStringList{QStringLiteral("kpWriteScratchpadROM(%1,0,0,32)").arg(kA),
                           QStringLiteral("kpWriteScratchpadROM(%1,0,0,32)").arg(kB)}));

    // B is a clone fixed at 12 bits: the bus waits for it, and it is no longer written to once it has
    // shown it ignores the setting.
    adapter.bus[1].steady = at(30 * 16, 0x7F);
    const qint64 before = clock.sleptMs();
    view.cycleSizes.clear();
    run(12);
    EXPECT_EQ(clock.sleptMs() - before, 13 * kConversionMs12Bits);
    const QStringList toB = adapter.calls().filter(QStringLiteral("kpWriteScratchpadROM(%1").arg(kB));
    // The first run's one, then the tries: the second run's set-up before its first conversion found the
    // 10 bits of the last read-out and had nothing to write.
    EXPECT_EQ(toB.size(), 1 + ReadingPolicy::kSetUpTries - 1);
    EXPECT_EQ(readingsOf(kB).back(), 30.0);
}

// Procedures on the bus (saving a resolution, the clone check) come to the loop as jobs between cycles.
class BusJobTest : public BusLoopTest
{
protected:
    // Runs until `cycles` refreshes; `each(n)` runs on the user-interface thread after the n-th, with the
    // thread to post jobs to. Notes the clock at each refresh.
    void runPosting(int cycles, const std::function<void(int, MeasuringThread&)>& each)
    {
        MeasuringThread* running = nullptr;
        int refreshes = 0;
        view.afterEach = [&] {
            if (view.calls.back().kind != FakeMeasureView::Call::Refresh ||
                view.cycleSizes.size() == static_cast<std::size_t>(refreshes))
                return;
            refreshes = static_cast<int>(view.cycleSizes.size());
            at.push_back(clock.now());
            each(refreshes, *running);
            if (refreshes >= cycles)
                state.Measuring = 0;
        };
        MeasuringThread thread(state, adapter, clock, &writer, view, &view, &sink);
        running = &thread;
        thread.waitServingCalls();
        ended = thread.postJob({[this](Adapter&) { ++lateRuns; }, {}});
    }
    std::vector<QDateTime> at; // the clock at each refresh
    bool ended = true;         // a job posted after the end was taken
    int lateRuns = 0;
};

TEST_F(BusJobTest, AJobRunsOnceBetweenCyclesOnTheLoopsThreadAndLengthensThatCycleByItsBusTimeAlone)
{
    constexpr int kJobMs = 40;
    std::thread::id jobThread;
    int runs = 0;
    qsizetype callsBefore = -1; // the adapter's calls when the job began
    runPosting(4, [&](int n, MeasuringThread& thread) {
        if (n != 2)
            return;
        // Two jobs: one a cycle, so a cycle waits for one job's bus time at most.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(thread.postJob({[&](Adapter& a) {
                                            if (runs == 0)
                                                callsBefore = adapter.calls().size();
                                            ++runs;
                                            jobThread = std::this_thread::get_id();
                                            std::array<std::uint8_t, 8> pad{};
                                            a.kpReadMemROM(kB, pad.data());
                                            clock.sleepMs(kJobMs);
                                        },
                                        [] { ADD_FAILURE() << "cancelled"; }}));
    });
    EXPECT_EQ(runs, 2);
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_FALSE(adapter.overlapped());
    // The job came after the second cycle's reads, before the third cycle's conversion.
    const QStringList calls = adapter.calls();
    ASSERT_GT(callsBefore, 0);
    EXPECT_TRUE(calls.at(callsBefore - 1).startsWith(QStringLiteral("kpReadMemROM")))
        << calls.at(callsBefore - 1).toStdString();
    EXPECT_EQ(calls.at(callsBefore), QStringLiteral("kpReadMemROM(%1)").arg(kB));
    EXPECT_EQ(calls.at(callsBefore + 1), QStringLiteral("kpConvertAll"));
    // Cycles 2-3 and 3-4 are longer by one job's time each; 1-2 is the plain period.
    ASSERT_EQ(at.size(), 4U);
    const qint64 period = at[0].msecsTo(at[1]);
    EXPECT_EQ(period, kConversionMs12Bits);
    EXPECT_EQ(at[1].msecsTo(at[2]), period + kJobMs);
    EXPECT_EQ(at[2].msecsTo(at[3]), period + kJobMs);
    EXPECT_FALSE(ended); // the queue closed with the run
    EXPECT_EQ(lateRuns, 0);
}

TEST_F(BusJobTest, AStopWhileAJobWaitsEndsTheRunAndTellsTheJobItWasCancelled)
{
    int runs = 0;
    int cancelled = 0;
    bool takenAfterStop = true;
    runPosting(2, [&](int n, MeasuringThread& thread) {
        if (n != 2)
            return;
        ASSERT_TRUE(thread.postJob({[&](Adapter&) { ++runs; }, [&] { ++cancelled; }}));
        state.Measuring = 0; // the stop comes before the job's turn
        takenAfterStop = thread.postJob({[&](Adapter&) { ++runs; }, [&] { ++cancelled; }});
    });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(takenAfterStop);
    EXPECT_FALSE(ended);
}
