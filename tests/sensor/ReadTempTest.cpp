/*
 * Runs the measuring loop on its own thread against a fake adapter, clock, writer and view, then
 * checks what was shown, kept in the history and logged. The fixture owns the shared state and the
 * fakes; a test sets them up, starts a thread and blocks in waitServingCalls, which serves the
 * thread's view calls on the test's own thread. A run normally ends when the view's afterEach hook
 * clears Measuring, so the hook must be in place before the thread is made. Assertions on the
 * results come after the wait, once the loop has ended.
 */
#include "FakeAdapter.h"
#include "FakeClock.h"
#include "FakeDataWriter.h"
#include "FakeMeasureView.h"
#include "QtTestApp.h"

#include "DemoWave.h"
#include "FormatTemp.h"
#include "History.h"
#include "ProgramState.h"
#include "ReadTemp.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {
using Kind = FakeMeasureView::Call::Kind;

class ReadTempTest : public ::testing::Test
{
protected:
    // The state must be declared before the view, because the view is constructed from it. With
    // PeriodSave at 1, each counted reading is due a log line unless a test changes the period.
    ReadTempTest() : view(state)
    {
        qtTestApp();
        state.Save = 1;
        state.PeriodSave = 1;
        state.LoL = -10.0;
        state.HiL = 40.0;
    }

    // Runs the loop until the view has seen `counted` readings or errors, then lets the cycle end.
    void run(int counted, bool startCounter = true)
    {
        // Errors count as well as readings, so a run with a failing sensor still ends. The
        // discarded first cycle and the silent failures produce neither, so the loop makes more
        // cycles than `counted`. The count covers everything in view.calls, including calls left
        // from an earlier run.
        view.afterEach = [this, counted] {
            if (view.count(Kind::Reading) + view.count(Kind::Error) >= counted)
                state.Measuring = 0;
        };
        // A counter that starts at the full period makes the first counted reading due for logging
        // at once.
        if (startCounter)
            state.SaveCounter = state.PeriodSave.load(); // as the start command does
        TReadTemp thread(state, adapter, clock, &writer, view, &view);
        thread.waitServingCalls();
    }

    // The temperature is a 16-bit value in sixteenths of a degree, low byte first: 0x91, 0x01
    // gives 0x0191 = 401, and 401 / 16 = 25.0625.
    static FakeAdapter::Reading ds18b20(std::uint8_t lo, std::uint8_t hi)
    {
        FakeAdapter::Reading r;
        r.bytes = {lo, hi, 0, 0, 0x7F, 0xFF, 0x0C, 0x10};
        return r;
    }
    // Only the read fails here; convertOk keeps its default, unlike the refused conversion built
    // in RefusedConversionIsNotWaitedFor.
    static FakeAdapter::Reading failed()
    {
        FakeAdapter::Reading r;
        r.readOk = false;
        return r;
    }

    ProgramState state;
    FakeAdapter adapter;
    FakeClock clock;
    FakeDataWriter writer;
    FakeMeasureView view;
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
    EXPECT_EQ(FormatTemp(r[1]), QStringLiteral("1.3"));
    EXPECT_EQ(FormatTemp(r[2]), QStringLiteral("2.7"));
    // The third reading uses phase 2, since the phase starts at 0 and advances once per recorded
    // reading. It therefore stands at 3 afterwards.
    EXPECT_EQ(r[2], DemoWave(2));
    // Four cycles of 750 ms each: the discarded one and three recorded ones.
    EXPECT_EQ(clock.sleptMs(), 4 * TReadTemp::kConversionMs);
    const HistoryGroup h = state.copyHistory();
    EXPECT_EQ(h.SampleCount, 3);
    EXPECT_EQ(h.Phase, 3);
    // The newest record is at index 0, so the last reading shown is found there.
    EXPECT_EQ(h.Samples[0].T, r[2]);
    EXPECT_EQ(h.Samples[0].LoL, -10.0);
    EXPECT_EQ(h.Samples[0].HiL, 40.0);
    EXPECT_EQ(h.TMax, r[2]);
    EXPECT_EQ(h.TMin, 0.0);
    EXPECT_EQ(state.Measuring, 0);
    for (const auto& c : view.calls)
        EXPECT_TRUE(c.onUiThread);
}

TEST_F(ReadTempTest, SensorFailingFromTheStartIsReportedAfterTheAllowance)
{
    state.SensorFound = 1;
    adapter.steady = failed();
    run(2);
    // Cycle 1 discarded, cycles 2 and 3 pass silently, cycles 4 and 5 are reported.
    ASSERT_EQ(view.calls.size(), 5u);
    EXPECT_EQ(view.calls[0].kind, Kind::Refresh);
    EXPECT_EQ(view.calls[1].kind, Kind::Refresh);
    EXPECT_EQ(view.calls[2].kind, Kind::Error);
    EXPECT_EQ(view.count(Kind::Error), 2);
    EXPECT_EQ(adapter.calls().count(QStringLiteral("kpConvertTempDS1820")), 5);
    EXPECT_EQ(state.copyHistory().SensorError, 1);
    EXPECT_EQ(state.copyHistory().SampleCount, 0);
    // Failed counted cycles are logged with 1000.0 and the newest record's limits (none yet: 0.0).
    const auto lines = writer.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].t, kNoReading);
    EXPECT_EQ(lines[0].lo, 0.0);
    EXPECT_EQ(lines[0].hi, 0.0);
}

TEST_F(ReadTempTest, AllowanceIsTwoPerRunNotPerStreak)
{
    state.SensorFound = 1;
    // After the discarded reading come 25.0625, a silent failure, 26.0, a second silent failure,
    // 26.0, a reported failure and 27.0. The good readings in between do not restore the
    // allowance. That makes four readings and one error, the five that run waits for.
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
    EXPECT_EQ(state.copyHistory().SensorError, 0) << "a valid reading clears the error";
}

TEST_F(ReadTempTest, RefusedConversionIsNotWaitedFor)
{
    state.SensorFound = 1;
    FakeAdapter::Reading refused;
    refused.convertOk = false;
    adapter.steady = refused;
    run(1);
    // The run takes four cycles, one discarded, two silent and one reported, and none of them
    // sleeps.
    EXPECT_EQ(clock.sleptMs(), 0);
    EXPECT_FALSE(adapter.calls().contains(QStringLiteral("kpReadMemDS1820")));
}

TEST_F(ReadTempTest, FullHistoryDropsTheOldestAndPhaseWraps)
{
    {
        // The inner block releases the lock before the run starts, so the test does not wait for
        // the thread while holding it.
        std::lock_guard lock(state.HistoryLock);
        for (int k = 0; k < kHistorySize; ++k)
            state.History.Samples[k] = {static_cast<double>(k), 0, 0};
        state.History.SampleCount = kHistorySize;
        state.History.Phase = 139;
    }
    state.SensorFound = 1;
    adapter.steady = ds18b20(0x50, 0x00); // 5.0
    run(1);
    const HistoryGroup h = state.copyHistory();
    EXPECT_EQ(h.Phase, 0);
    EXPECT_EQ(h.SampleCount, kHistorySize);
    EXPECT_EQ(h.Samples[0].T, 5.0);
    EXPECT_EQ(h.Samples[1].T, 0.0);
    // Each record moves up one place, so the value 138 goes from index 138 to 139 and the old 139
    // falls out. The maximum must drop to 138.0 with it, which shows that the statistics are
    // recalculated.
    EXPECT_EQ(h.Samples[139].T, 138.0) << "the oldest record (139) is dropped";
    EXPECT_EQ(h.TMax, 138.0);
    EXPECT_EQ(h.TMin, 0.0);
}

TEST_F(ReadTempTest, StatisticsCoverOnlyHeldRecords)
{
    resetHistory(state);
    {
        std::lock_guard lock(state.HistoryLock);
        // If this stale value were counted, TMin would be -50.0 instead of the single reading's
        // 25.0625.
        state.History.Samples[1].T = -50.0; // beyond SampleCount: must not count
    }
    state.SensorFound = 1;
    adapter.steady = ds18b20(0x91, 0x01);
    run(1);
    const HistoryGroup h = state.copyHistory();
    EXPECT_EQ(h.SampleCount, 1);
    EXPECT_EQ(h.TMax, 25.0625);
    EXPECT_EQ(h.TMin, 25.0625);
}

TEST_F(ReadTempTest, LoggingPeriodAndCounterWrap)
{
    state.PeriodSave = 3;
    // The counter starts at 3, so readings 1, 4 and 7 are logged. Each logged reading restarts the
    // count and leaves it at 1, which is also its value after the seventh.
    run(7);
    // The first counted reading is logged at once, then every third.
    EXPECT_EQ(writer.lines().size(), 3u);
    EXPECT_EQ(state.SaveCounter, 1);

    state.Save = 0;
    state.SaveCounter = 250;
    // Without this the seven earlier readings would count towards the ten, and the second run
    // would stop after three.
    view.calls.clear();
    run(10, false);
    EXPECT_EQ(writer.lines().size(), 3u);
    // No line is written, so nothing restarts the count: 250 + 10 = 260, which wraps to 4 in eight
    // bits.
    EXPECT_EQ(state.SaveCounter, 4) << "keeps counting while logging is off, wrapping at 256";
}

TEST_F(ReadTempTest, PauseRequestIsAnsweredAndHoldsTheLines)
{
    state.FilePause = 1;
    view.afterEach = nullptr;
    // Equal to the period, so a line is due from the first reading on and only the pause can hold
    // it back.
    state.SaveCounter = 1;
    int readings = 0;
    view.afterEach = [&] {
        if (view.calls.back().kind != Kind::Reading)
            return;
        ++readings;
        if (readings == 1) {
            EXPECT_EQ(state.FilePause, 2) << "answered in the first counted cycle";
        }
        // The hook runs after this cycle's line has already been held back, so writing resumes
        // with reading 4.
        if (readings == 3)
            state.FilePause = 0; // the user-interface side is done with the file
        if (readings == 5)
            state.Measuring = 0;
    };
    TReadTemp thread(state, adapter, clock, &writer, view, &view);
    thread.waitServingCalls();
    EXPECT_EQ(writer.lines().size(), 2u) << "lines only in readings 4 and 5";
}

TEST_F(ReadTempTest, DataFileFailureEndsTheLoopAtOnce)
{
    // The first line is written and the second fails. With no hook to clear Measuring, only that
    // failure can end the loop.
    writer.failAfter = 1;
    view.afterEach = nullptr;
    state.SaveCounter = 1;
    TReadTemp thread(state, adapter, clock, &writer, view, &view);
    thread.waitServingCalls();
    EXPECT_EQ(writer.lines().size(), 1u);
    EXPECT_EQ(view.count(Kind::Reading), 1) << "the failing cycle shows nothing";
    EXPECT_EQ(state.Measuring, 1) << "left set: the stop command finds the thread ended";
}

// Stopping at any moment, also while the thread waits in a synchronous call, always ends the thread.
TEST_F(ReadTempTest, StopAtAnyMomentNeverDeadlocks)
{
    view.afterEach = nullptr;
    for (int round = 0; round < 50; ++round) {
        state.SaveCounter = 0;
        TReadTemp thread(state, adapter, clock, &writer, view, &view);
        // The delay cycles through 0, 1 and 2 ms to vary where the stop lands. The timer fires on
        // this thread, so waitServingCalls must keep processing events while it waits, or
        // Measuring would never be cleared.
        QTimer::singleShot(round % 3, [&] { state.Measuring = 0; });
        thread.waitServingCalls();
        EXPECT_TRUE(thread.isFinished());
        EXPECT_EQ(state.Measuring, 0);
    }
}
