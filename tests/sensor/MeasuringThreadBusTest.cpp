// The measuring loop on the simulated bus through the real adapter library: a sensor that loses its
// adapter or its supply in the middle of a run. The last tests take the kernel's w1 bus, in a fake tree.
#include "BusSimulator.h"
#include "FakeClock.h"
#include "FakeDataWriter.h"
#include "FakeMeasureView.h"
#include "FakeW1Tree.h"

#include "core/History.h"
#include "core/ProgramState.h"
#include "core/Types.h"
#include "sensor/KernelBinding.h"
#include "sensor/MeasuringThread.h"
#include "sensor/ReadingPolicy.h"
#include "sensor/ReadingSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <utility>

namespace {
using Kind = FakeMeasureView::Call::Kind;

// A fake clock that lets the test act while the loop waits for a conversion.
class WatchedClock : public FakeClock
{
public:
    std::function<void()> onSleep; // runs on the measuring thread
    void sleepMs(int ms) override
    {
        if (onSleep)
            onSleep();
        FakeClock::sleepMs(ms);
    }
};

class ReadTempBusTest : public ::testing::Test
{
protected:
    // The resolution bits of a DS18B20 configuration both clear: 9 bits, steps of half a degree.
    static constexpr std::uint8_t kNineBits = 0x1F;

    explicit ReadTempBusTest(BusSimulator::Adapter adapter = BusSimulator::Adapter::Passive)
        : bus(BusSimulator::Device::DS18B20, std::string(), adapter), view(state)
    {
    }

    void SetUp() override
    {
        qputenv("KP36_PORTS", QByteArray("COM121=") + QByteArray::fromStdString(bus.path()));
        QString error;
        kernel = KernelBinding::load(KernelBinding::defaultLibraryPath(), &error);
        ASSERT_TRUE(kernel) << error.toStdString();
        ASSERT_EQ(kernel->kpInit(121), 1);
        state.shown().SensorFound = 1;
        state.shown().SensorType = kSensorDS18B20;
    }

    void TearDown() override
    {
        if (kernel)
            kernel->kpDone();
    }

    // Measures until stopped; the thread sets the sensor up itself.
    void measure(Adapter& adapter, DataLineWriter* writer = nullptr, ReadingSink* sink = nullptr)
    {
        MeasuringThread thread(state, adapter, clock, writer, view, &view, sink);
        thread.waitServingCalls();
    }

    BusSimulator bus;
    std::unique_ptr<KernelBinding> kernel;
    ProgramState state;
    WatchedClock clock;
    FakeMeasureView view;
};
} // namespace

namespace {
// Ways a DS18B20 powers up again between two cycles, at the 9 bits stored in its EEPROM.
enum class PowerUp {
    Replug,    // the adapter plugged back: failures first
    SupplyDip, // the next conversion covers the power-on value up: no failure, no 85.0
};

// Each over either kind of adapter: behind a DS2480B the replugged chip is found again too.
struct PowerUpCase
{
    PowerUp way;
    BusSimulator::Adapter adapter;
};

std::string name(const PowerUpCase& c)
{
    return std::string(c.way == PowerUp::Replug ? "Replug" : "SupplyDip") +
           (c.adapter == BusSimulator::Adapter::DS2480B ? "Ds2480b" : "Passive");
}

void PrintTo(const PowerUpCase& c, std::ostream* os)
{
    *os << name(c);
}

class SetUpAgainBusTest : public ReadTempBusTest, public ::testing::WithParamInterface<PowerUpCase>
{
protected:
    SetUpAgainBusTest() : ReadTempBusTest(GetParam().adapter) {}
};
} // namespace

// The first reading back was converted at 9 bits; the loop sets the sensor up before the next conversion.
TEST_P(SetUpAgainBusTest, BringsBackSixteenthsOfADegree)
{
    bus.setStoredConfiguration(kNineBits);
    bus.powerOnReset();
    bus.setTemperature(30.0625);

    std::vector<double> before, after;
    bool poweredUp = false;
    view.afterEach = [&] {
        const FakeMeasureView::Call& call = view.calls.back();
        if (call.kind == Kind::Reading) {
            (poweredUp ? after : before).push_back(call.t);
            if (poweredUp) {
                if (after.size() == 2)
                    state.Measuring = 0;
            } else if (GetParam().way == PowerUp::Replug) {
                bus.unplug();
            } else {
                bus.powerOnReset();
                poweredUp = true;
            }
        } else if (call.kind == Kind::Error && !poweredUp) {
            bus.replug();
            poweredUp = true;
        }
    };
    measure(*kernel);

    EXPECT_EQ(before, std::vector<double>{30.0625});
    EXPECT_EQ(after, (std::vector<double>{30.0, 30.0625}));
    const auto writes = bus.scratchpadWrites();
    ASSERT_EQ(writes.size(), 2u) << "at the start and after powering up";
    EXPECT_EQ(writes[1], (std::vector<std::uint8_t>{0x4B, 0x46, 0x7F}));
}

INSTANTIATE_TEST_SUITE_P(ReadTempBusTest, SetUpAgainBusTest,
                         ::testing::Values(PowerUpCase{PowerUp::Replug, BusSimulator::Adapter::Passive},
                                           PowerUpCase{PowerUp::SupplyDip, BusSimulator::Adapter::Passive},
                                           PowerUpCase{PowerUp::Replug, BusSimulator::Adapter::DS2480B},
                                           PowerUpCase{PowerUp::SupplyDip, BusSimulator::Adapter::DS2480B}),
                         [](const auto& info) { return name(info.param); });

namespace {
// The adapter library passed through, for a test double that looks at or stages one of its calls.
class ForwardingAdapter : public Adapter
{
public:
    explicit ForwardingAdapter(Adapter& inner) : m_inner(inner) {}

    QString kpCOMPortList() override { return m_inner.kpCOMPortList(); }
    std::int32_t kpInit(std::int32_t port) override { return m_inner.kpInit(port); }
    std::int32_t kpDone() override { return m_inner.kpDone(); }
    QString kpReadSN() override { return m_inner.kpReadSN(); }
    std::int32_t kpConvertTempDS1820() override { return m_inner.kpConvertTempDS1820(); }
    std::int32_t kpReadMemDS1820(std::uint8_t* buf8) override { return m_inner.kpReadMemDS1820(buf8); }
    std::int32_t kpReadScratchpadDS1820(std::uint8_t* th, std::uint8_t* tl, std::uint8_t* config) override
    {
        return m_inner.kpReadScratchpadDS1820(th, tl, config);
    }
    std::int32_t kpWriteScratchpadDS1820(std::uint8_t th, std::uint8_t tl, std::uint8_t config) override
    {
        return m_inner.kpWriteScratchpadDS1820(th, tl, config);
    }

private:
    Adapter& m_inner;
};

// The adapter library as the loop sees it, with the temperature read-outs noted: for each, whether it
// was the power-on scratchpad.
class ReadOutLog : public ForwardingAdapter
{
public:
    using ForwardingAdapter::ForwardingAdapter;

    std::vector<bool> take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_powerOn, {});
    }

    std::int32_t kpReadMemDS1820(std::uint8_t* buf8) override
    {
        const std::int32_t ok = ForwardingAdapter::kpReadMemDS1820(buf8);
        std::lock_guard lock(m_mutex);
        m_powerOn.push_back(ok != 0 && buf8[0] == 0x50 && buf8[1] == 0x05);
        return ok;
    }

private:
    std::mutex m_mutex;
    std::vector<bool> m_powerOn;
};
} // namespace

// A clone, whose byte 6 stays at its power-up value, so its power-on answers go by the values: the supply
// dips at random, one scratchpad read-out in about seven answering the power-on value, and every dip puts
// the sensor back to its stored 9 bits. An 85.0 is believed only when three conversions in a row of its
// cycle said it; every other reading is the true one, to the sixteenth. (Three dips in a row still come,
// about once in 300 cycles at this rate: the test holds the loop to the rule, not to luck.)
TEST_F(ReadTempBusTest, RandomPowerDipsPassOnlyAsThreePowerOnAnswersInARow)
{
    constexpr int kCycles = 300;
    constexpr int kDipPercent = 15;
    constexpr std::uint32_t kSeed = 36;
    bus.setCloneByte6(0x0C);
    bus.setStoredConfiguration(kNineBits);
    bus.setTemperature(25.0625);
    bus.dipAtRandom(kDipPercent, kSeed);
    ReadOutLog adapter(*kernel);
    FakeDataWriter writer;
    state.Save = Logging::On;
    state.PeriodSave = 1;
    state.SaveCounter = 1;

    std::vector<double> expected;
    int doubleDips = 0; // cycles with two power-on answers in a row
    view.afterEach = [&] {
        if (view.calls.back().kind == Kind::Refresh)
            return;
        // The read-outs since the last reading end with this cycle's (the first group holds the
        // discarded cycle's too).
        const std::vector<bool> powerOn = adapter.take();
        const auto lastAnswered = [&](std::size_t n) {
            return powerOn.size() >= n &&
                   std::all_of(powerOn.end() - static_cast<long>(n), powerOn.end(), [](bool b) { return b; });
        };
        // A cycle opened by two power-on answers: what a second conversion alone would have believed.
        const std::size_t n = powerOn.size();
        if (n >= 3 && powerOn[n - 3] && powerOn[n - 2])
            ++doubleDips;
        // After a believed 85.0, a power-on answer follows on from it and is believed at once.
        const bool followsOn = !expected.empty() && expected.back() == ReadingPolicy::kPowerOnReading;
        const bool believed = lastAnswered(3) || (followsOn && lastAnswered(1));
        expected.push_back(believed ? ReadingPolicy::kPowerOnReading : 25.0625);
        if (static_cast<int>(expected.size()) == kCycles)
            state.Measuring = 0;
    };
    measure(adapter, &writer);

    EXPECT_EQ(view.readings(), expected);
    EXPECT_EQ(view.count(Kind::Error), 0);
    std::vector<double> logged;
    for (const auto& line : writer.lines())
        logged.push_back(line.t);
    EXPECT_EQ(logged, expected);
    EXPECT_GE(doubleDips, 1) << "the seed should give the case a second conversion let through";
}

namespace {
// The readings that leave the loop beyond the window (publishing, the alarm command).
class TakenReadings : public ReadingSink
{
public:
    void runStarted() override {}
    void takeReading(const Reading& reading) override
    {
        std::lock_guard lock(m_mutex);
        m_t.push_back(reading.t);
    }
    void runEnded() override {}
    std::vector<double> readings() const
    {
        std::lock_guard lock(m_mutex);
        return m_t;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<double> m_t;
};

// A genuine DS18B20 in a room: its readings wander by a sixteenth, and so does its byte 6.
constexpr std::array kWandering = {25.0, 25.0625, 25.125, 25.0625};
// Power-on answers to two read-outs in five: a supply far worse than a sound one.
constexpr int kPowerOnPercent = 40;
constexpr int kDippingCycles = 120;

// Runs of power-on read-outs in a row, from a log of read-outs (true: the power-on scratchpad).
std::vector<int> powerOnRuns(const std::vector<bool>& powerOn)
{
    std::vector<int> runs;
    int run = 0;
    for (bool p : powerOn) {
        if (p) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0)
        runs.push_back(run);
    return runs;
}

// What every test of a dipping genuine sensor holds the loop to, whichever bus: every reading shown,
// logged and handed on is what the sensor measured, never a power-on 85.0; each power-on answer cost one
// conversion more, in its own cycle. The seed is to give the case runs that the rule by values would
// have believed (three in a row), and none as long as the loop's bound.
void expectNoPowerOnReading(const FakeMeasureView& view, const FakeDataWriter& writer,
                            const TakenReadings& sink, const std::vector<double>& expected,
                            const std::vector<bool>& readOuts, int conversions)
{
    EXPECT_EQ(view.readings(), expected);
    EXPECT_EQ(view.count(FakeMeasureView::Call::Error), 0);
    std::vector<double> logged;
    for (const auto& line : writer.lines())
        logged.push_back(line.t);
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(sink.readings(), expected);
    EXPECT_EQ(std::ranges::count(logged, ReadingPolicy::kPowerOnReading), 0);

    const auto powerOns = std::ranges::count(readOuts, true);
    // One read-out per cycle, the discarded first one included, and one more per power-on answer.
    EXPECT_EQ(static_cast<long>(readOuts.size()), static_cast<long>(expected.size()) + 1 + powerOns);
    EXPECT_EQ(conversions, static_cast<int>(readOuts.size()));
    const std::vector<int> runs = powerOnRuns(readOuts);
    EXPECT_GE(std::ranges::count_if(runs, [](int n) { return n >= 3; }), 1);
    EXPECT_LT(std::ranges::max(runs), static_cast<int>(ReadingPolicy::kMostConversions));
}

// A run of a dipping genuine sensor, cycle by cycle: after each reading or failure the view shows, the
// power-on log of the cycle's read-outs is taken, the reading the sensor measured is expected, and the
// temperature wanders on; the run stops after kDippingCycles readings.
struct WanderingRun
{
    std::vector<double> expected;
    std::vector<bool> readOuts;
    std::size_t next = 0;

    template <typename TakeLog, typename SetTemperature>
    std::function<void()> follow(FakeMeasureView& view, ProgramState& state, TakeLog take, SetTemperature set)
    {
        set(kWandering[next]);
        return [this, &view, &state, take, set] {
            if (view.calls.back().kind == Kind::Refresh)
                return;
            const std::vector<bool> cycle = take();
            readOuts.insert(readOuts.end(), cycle.begin(), cycle.end());
            expected.push_back(kWandering[next]);
            next = (next + 1) % kWandering.size();
            set(kWandering[next]);
            if (expected.size() == kDippingCycles)
                state.Measuring = 0;
        };
    }
};

class PowerOnSignatureBusTest : public ReadTempBusTest,
                                public ::testing::WithParamInterface<BusSimulator::Adapter>
{
protected:
    PowerOnSignatureBusTest() : ReadTempBusTest(GetParam()) {}
};
} // namespace

// A genuine DS18B20 whose supply dips on 40 % of its read-outs from the run's start, before its byte 6
// has shown that it keeps the rule and after: each power-on answer is converted again at once, and no 85.0
// is shown, logged or handed on.
TEST_P(PowerOnSignatureBusTest, AGenuineSensorsPowerOnAnswersNeverBecomeReadings)
{
    constexpr std::uint32_t kSeed = 27;
    bus.dipAtRandom(kPowerOnPercent, kSeed);
    ReadOutLog adapter(*kernel);
    FakeDataWriter writer;
    TakenReadings sink;
    state.Save = Logging::On;
    state.PeriodSave = 1;
    state.SaveCounter = 1;

    WanderingRun run;
    view.afterEach = run.follow(
        view, state, [&] { return adapter.take(); }, [&](double t) { bus.setTemperature(t); });
    measure(adapter, &writer, &sink);

    expectNoPowerOnReading(view, writer, sink, run.expected, run.readOuts, bus.conversions());
}

INSTANTIATE_TEST_SUITE_P(ReadTempBusTest, PowerOnSignatureBusTest,
                         ::testing::Values(BusSimulator::Adapter::Passive, BusSimulator::Adapter::DS2480B),
                         [](const auto& info) {
                             return info.param == BusSimulator::Adapter::DS2480B ? "Ds2480b" : "Passive";
                         });

namespace {
constexpr const char* kW1Device = "28-0000075d0a1b";

// The kernel's w1 bus: a genuine DS18B20 whose supply dips. Each conversion (the w1_slave read it
// starts) shows what the sensor answers: the power-on scratchpad with a chance of `percent` in 100,
// else a conversion of the temperature, with a genuine chip's byte 6.
class DippingW1Sensor : public ForwardingAdapter
{
public:
    DippingW1Sensor(Adapter& inner, const FakeW1Tree& tree, std::uint32_t seed)
        : ForwardingAdapter(inner), m_tree(tree), m_dips(seed)
    {
    }

    void setTemperature(double t)
    {
        std::lock_guard lock(m_mutex);
        m_t = t;
    }
    void dipAtRandom(int percent)
    {
        std::lock_guard lock(m_mutex);
        m_percent = percent;
    }
    int conversions() const
    {
        std::lock_guard lock(m_mutex);
        return m_conversions;
    }
    std::vector<bool> take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_powerOn, {});
    }

    std::int32_t kpConvertTempDS1820() override
    {
        // Written whole before the read that performs the conversion starts.
        std::unique_lock lock(m_mutex);
        const bool powerOn = m_percent > 0 && m_dips() % 100 < static_cast<unsigned>(m_percent);
        m_tree.write(kW1Device, "w1_slave", powerOn ? FakeW1Tree::powerUpW1Slave() : converted());
        m_powerOn.push_back(powerOn);
        ++m_conversions;
        lock.unlock();
        return ForwardingAdapter::kpConvertTempDS1820();
    }

private:
    std::string converted() const // with m_mutex held
    {
        const auto raw = static_cast<std::uint16_t>(std::lround(m_t * 16));
        const auto lsb = static_cast<std::uint8_t>(raw & 0xFF);
        return FakeW1Tree::w1Slave({lsb, static_cast<std::uint8_t>(raw >> 8), 0x4B, 0x46, 0x7F, 0xFF,
                                    static_cast<std::uint8_t>(0x10 - (lsb & 0x0F)), 0x10});
    }

    const FakeW1Tree& m_tree;
    std::mt19937 m_dips;
    double m_t = 25.0;
    int m_percent = 0;
    int m_conversions = 0;
    std::vector<bool> m_powerOn;
    mutable std::mutex m_mutex; // the measuring thread converts, the test steers and looks
};
} // namespace

// The same over the kernel's w1 bus, where w1_slave shows the scratchpad bytes as read.
TEST(PowerOnSignatureW1Test, AGenuineSensorsPowerOnAnswersNeverBecomeReadings)
{
    constexpr std::uint32_t kSeed = 27;
    FakeW1Tree tree;
    tree.addDevice(kW1Device, FakeW1Tree::powerUpW1Slave());
    tree.write(kW1Device, "resolution", "12\n");
    QString error;
    const auto kernel = KernelBinding::load(KernelBinding::defaultLibraryPath(), &error);
    ASSERT_TRUE(kernel) << error.toStdString();
    ASSERT_EQ(kernel->kpInit(97), 1);
    ProgramState state;
    state.shown().SensorFound = 1;
    state.shown().SensorType = kSensorDS18B20;
    state.Save = Logging::On;
    state.PeriodSave = 1;
    state.SaveCounter = 1;
    FakeClock clock;
    FakeMeasureView view(state);
    FakeDataWriter writer;
    TakenReadings sink;
    DippingW1Sensor adapter(*kernel, tree, kSeed);
    adapter.dipAtRandom(kPowerOnPercent);

    WanderingRun run;
    view.afterEach = run.follow(
        view, state, [&] { return adapter.take(); }, [&](double t) { adapter.setTemperature(t); });
    {
        MeasuringThread thread(state, adapter, clock, &writer, view, &view, &sink);
        thread.waitServingCalls();
    }
    kernel->kpDone();

    expectNoPowerOnReading(view, writer, sink, run.expected, run.readOuts, adapter.conversions());
}
