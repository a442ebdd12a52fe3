// What the reader takes from a file, whatever lies under a data file's name: only a regular file, opened
// without waiting; a line and a file each up to a bound, and a note for the user past it.
#include "HistoryFiles.h"

#include "history/LiveFollower.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace {
const QDate kDay(2026, 12, 15);

TEST(ReaderBoundsTest, RefusesAPipeAtOnceAndADeviceUnderADaysName)
{
    HistoryFiles files(russianFormats());
    const QString pipe = files.dailyPath(kDay);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = files.dailyPath(kDay.addDays(1));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));

    auto reading = std::async(std::launch::async, [&] {
        return files.reader.readDailyFiles(files.folder(), kDay, kDay.addDays(1));
    });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Opened as a blocking reader would: a writer lets it go, so the test ends.
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
        FAIL() << "reading waited on the pipe";
    }
    const ReadResult read = reading.get();
    EXPECT_TRUE(read.series.empty());
    ASSERT_EQ(read.notes.size(), 2u);
    EXPECT_EQ(read.notes[0].kind, FileNote::Kind::NotRegular);
    EXPECT_EQ(read.notes[0].path, pipe);
    EXPECT_EQ(read.notes[1].kind, FileNote::Kind::NotRegular);
    EXPECT_EQ(read.notes[1].path, device);
}

// A file of zeros (sparse, so it costs no disk) with one reading at its end: at the bound it is read whole,
// the zeros as one line skipped; one byte past it only its last kMaxFileBytes are read, from the first line
// end in them, and a note says so.
TEST(ReaderBoundsTest, ReadsAFileUpToTheBoundAndOnlyItsLastPartPastIt)
{
    for (const qint64 size : {kMaxFileBytes, kMaxFileBytes + 1}) {
        SCOPED_TRACE(size);
        HistoryFiles files(russianFormats());
        const QString path = files.dailyPath(kDay);
        const QByteArray tail = "\n" + files.line(QTime(9, 0, 0), 20.0);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(size - tail.size()));
            ASSERT_TRUE(file.seek(size - tail.size()));
            ASSERT_EQ(file.write(tail), tail.size());
        }
        const ReadResult read = files.reader.readDailyFiles(files.folder(), kDay, kDay);
        ASSERT_EQ(read.series.size(), 1u);
        EXPECT_EQ(read.follow.offset, size);
        const bool past = size > kMaxFileBytes;
        EXPECT_EQ(read.skipped, past ? 0 : 1);
        ASSERT_EQ(read.notes.size(), past ? 1u : 0u);
        if (past) {
            EXPECT_EQ(read.notes[0].kind, FileNote::Kind::TooLarge);
        }
    }
}

// An unfinished last line is left for the writer to end, up to kMaxLineBytes; a longer run without a line
// end is no line of ours and is passed over, its bytes not kept, and counted once its end comes.
TEST(ReaderBoundsTest, LeavesAnUnfinishedLineUpToTheBoundAndPassesOverALongerOne)
{
    for (const qint64 length : {kMaxLineBytes, kMaxLineBytes + 1}) {
        SCOPED_TRACE(length);
        HistoryFiles files(russianFormats());
        const QString path = files.dailyPath(kDay);
        const QByteArray first = files.line(QTime(9, 0, 0), 20.0);
        files.append(path, first + QByteArray(length, 'x'));
        ReadResult read = files.reader.readDailyFiles(files.folder(), kDay, kDay);
        EXPECT_EQ(read.series.size(), 1u);
        EXPECT_EQ(read.skipped, 0);
        const bool past = length > kMaxLineBytes;
        EXPECT_EQ(read.follow.offset, past ? first.size() + length : first.size());

        LiveFollower follower(files.reader, read.follow);
        files.append(path, "\r\n" + files.line(QTime(9, 0, 1), 21.0));
        EXPECT_EQ(follower.poll(read.series).added, 1u);
        EXPECT_EQ(follower.skipped(), 1);
        EXPECT_EQ(follower.point().offset, QFileInfo(path).size());
    }
}
} // namespace
