#include "datafile/FilePause.h"
#include "FakeClock.h"
#include "LoopStandIn.h"
#include "MessageAnswerer.h"
#include "WaitFor.h"
#include "core/ProgramState.h"
#include "datafile/DataFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
class FilePauseTest : public ::testing::Test
{
protected:
    FilePauseTest()
    {
        state.DataDir = dir.path() + QStringLiteral("/");
        state.Save = Logging::On;
        file.setFormats({QLocale::c(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("H:mm:ss")});
        file.setEndProgram([] { FAIL() << "program ended"; });
        thread.reset(QThread::create([this] { loop.run(); }));
    }
    // waitFor comes before the plain wait because it serves the loop's display calls; blocking at
    // once could leave the loop waiting for this thread.
    ~FilePauseTest() override
    {
        loop.stop = true;
        if (thread->isRunning())
            waitFor([this] { return loop.done.load(); });
        thread->wait();
    }

    // Counts line ends; -1 means that the file could not be opened.
    int linesOnDisk() const
    {
        QFile f(state.FileSave);
        return f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count("\r\n")) : -1;
    }

    QTemporaryDir dir;
    ProgramState state;
    FakeClock clock;
    MessageAnswerer messages;
    DataFile file{state, clock, messages};
    LoopStandIn loop{state, file};
    std::unique_ptr<QThread> thread;
};

TEST_F(FilePauseTest, NoLineWhilePausedAndLinesAgainAfterwards)
{
    ASSERT_TRUE(file.openDataFile(true));
    state.Measuring = 1;
    thread->start();
    ASSERT_TRUE(waitFor([&] { return loop.lines >= 3; }));

    int linesBefore = 0;
    // The function lets the wait end even if the thread finishes without answering.
    pauseDataFile(state, [&] { return thread->isFinished(); });
    EXPECT_EQ(state.FilePause.load(), FilePauseStep::KeptAway);
    linesBefore = loop.lines;
    const int cycles = loop.cycles;
    // The loop goes on (its display calls are served here) but stays away from the file.
    ASSERT_TRUE(waitFor([&] { return loop.cycles >= cycles + 20; }));
    EXPECT_EQ(loop.lines.load(), linesBefore);
    EXPECT_EQ(linesOnDisk(), linesBefore);
    // Closing and reopening is allowed here because the loop has confirmed that it stays away.
    file.close();
    ASSERT_TRUE(file.openDataFile(true));
    resumeDataFile(state);
    EXPECT_EQ(state.FilePause.load(), FilePauseStep::None);
    ASSERT_TRUE(waitFor([&] { return loop.lines > linesBefore + 2; }));

    loop.stop = true;
    ASSERT_TRUE(waitFor([&] { return loop.done.load(); }));
    // The reopened file was appended to, so it holds the lines from before and after the pause.
    EXPECT_EQ(linesOnDisk(), loop.lines.load());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FilePauseTest, WaitEndsWhenTheLoopEndsWithoutAnswering)
{
    ASSERT_TRUE(file.openDataFile(true));
    state.Measuring = 1; // a loop ended by a data-file failure leaves it set
    loop.answersPause = false;
    thread->start();
    ASSERT_TRUE(waitFor([&] { return loop.cycles >= 3; }));

    // The timer belongs to this thread, so it can fire only because pauseDataFile handles events
    // while it waits.
    QTimer::singleShot(30, [&] { loop.stop = true; });
    pauseDataFile(state, [&] { return loop.done.load(); });
    EXPECT_TRUE(loop.done);
    // Nobody answered, so the step is still Asked and has to be reset by resumeDataFile.
    EXPECT_EQ(state.FilePause.load(), FilePauseStep::Asked);
    resumeDataFile(state);
    EXPECT_EQ(state.FilePause.load(), FilePauseStep::None);
}

TEST_F(FilePauseTest, NotMeasuringReturnsAtOnce)
{
    // The function never reports an end, so the return has to come from measuring being off.
    pauseDataFile(state, [] { return false; });
    EXPECT_EQ(state.FilePause.load(), FilePauseStep::None);

    // With no thread at all the wait cannot block either.
    state.Measuring = 1;
    pauseDataFile(state, [] { return true; });
    EXPECT_EQ(state.FilePause.load(), FilePauseStep::Asked);
    resumeDataFile(state);
    EXPECT_EQ(state.FilePause.load(), FilePauseStep::None);
}
} // namespace
