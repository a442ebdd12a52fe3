// The measuring loop on the simulated bus through the real adapter library: a sensor that loses its
// adapter or its supply in the middle of a run.
#include "BusSimulator.h"
#include "FakeClock.h"
#include "FakeMeasureView.h"

#include "History.h"
#include "KernelBinding.h"
#include "MeasuringThread.h"
#include "ProgramState.h"
#include "SensorSetup.h"
#include "Types.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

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

    ReadTempBusTest() : view(state) {}

    void SetUp() override
    {
        qputenv("KP36_PORTS", QByteArray("COM121=") + QByteArray::fromStdString(bus.path()));
        QString error;
        kernel = KernelBinding::load(KernelBinding::defaultLibraryPath(), &error);
        ASSERT_TRUE(kernel) << error.toStdString();
        ASSERT_EQ(kernel->kpInit(121), 1);
        state.SensorFound = 1;
        state.SensorType = kSensorDS18B20;
    }

    void TearDown() override
    {
        if (kernel)
            kernel->kpDone();
    }

    // Starts measuring as the start command does (the set-up first) and runs until stopped.
    void measure()
    {
        setUpSensor(*kernel, state.SensorType);
        MeasuringThread thread(state, *kernel, clock, nullptr, view, &view);
        thread.waitServingCalls();
    }

    BusSimulator bus{BusSimulator::Device::DS18B20};
    std::unique_ptr<KernelBinding> kernel;
    ProgramState state;
    WatchedClock clock;
    FakeMeasureView view;
};
} // namespace

// Plugged back, the adapter powers the sensor up at its stored 9 bits; the loop sets it up again.
TEST_F(ReadTempBusTest, ReplugBringsBackSixteenthsOfADegree)
{
    bus.setStoredConfiguration(kNineBits);
    bus.powerOnReset();
    bus.setTemperature(30.0625);

    std::vector<double> before, after;
    bool replugged = false;
    view.afterEach = [&] {
        const FakeMeasureView::Call& call = view.calls.back();
        if (call.kind == Kind::Reading) {
            (replugged ? after : before).push_back(call.t);
            if (!replugged)
                bus.unplug();
            else if (after.size() == 2)
                state.Measuring = 0;
        } else if (call.kind == Kind::Error && !replugged) {
            bus.replug();
            replugged = true;
        }
    };
    measure();

    EXPECT_EQ(before, std::vector<double>{30.0625});
    // The first reading back was converted at 9 bits; the set-up comes before the next conversion.
    EXPECT_EQ(after, (std::vector<double>{30.0, 30.0625}));
    const auto writes = bus.scratchpadWrites();
    ASSERT_EQ(writes.size(), 2u) << "at the start and after the replug";
    EXPECT_EQ(writes[1], (std::vector<std::uint8_t>{0x4B, 0x46, 0x7F}));
}

// The supply dips while the sensor converts: it answers with its power-on scratchpad, 85.0 with a valid
// CRC. A second conversion in the same cycle gives the real reading.
TEST_F(ReadTempBusTest, PowerOnResetMidRunNeverRecordsEightyFive)
{
    bus.setTemperature(30.0625);
    constexpr int kReadings = 6;
    // Every third conversion wait; never the two of one cycle, so each dip is followed by a real reading.
    constexpr int kDipEvery = 3;
    int sleeps = 0;
    int dips = 0;
    clock.onSleep = [&] {
        if (++sleeps % kDipEvery == 0) {
            bus.powerOnReset();
            ++dips;
        }
    };
    view.afterEach = [&] {
        if (view.count(Kind::Reading) == kReadings)
            state.Measuring = 0;
    };
    measure();

    EXPECT_EQ(view.readings(), std::vector<double>(kReadings, 30.0625));
    EXPECT_EQ(view.count(Kind::Error), 0);
    const HistoryGroup h = state.copyHistory();
    ASSERT_EQ(h.SampleCount, kReadings);
    for (int i = 0; i < h.SampleCount; ++i)
        EXPECT_EQ(h.Samples[i].T, 30.0625) << "record " << i;
    EXPECT_GE(dips, 2);
    EXPECT_EQ(bus.conversions(), 1 + kReadings + dips) << "the discarded one, the readings, one more per dip";
}
