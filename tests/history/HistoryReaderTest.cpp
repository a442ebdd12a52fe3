#include "HistoryFiles.h"

#include "history/LiveFollower.h"

#include <QFileInfo>

#include <cstdio>

#include <gtest/gtest.h>

namespace {
const QDate kDay(2026, 12, 15);

// The daily files are found under the name the logging gives them, in any locale's formats, and their
// times are read in the locale's time format.
struct LocaleCase
{
    QLocale locale;
    const char* shortDate;
    const char* time;
    const char* fileName; // of kDay
};

const LocaleCase kLocaleCases[] = {
    {QLocale(QLocale::Russian, QLocale::Russia), "dd.MM.yyyy", "H:mm:ss", "15-12-2026.csv"},
    {QLocale(QLocale::English, QLocale::UnitedStates), "M/d/yy", "h:mm:ss AP", "12-15-26.csv"},
    {QLocale(QLocale::Swedish, QLocale::Sweden), "yyyy-MM-dd", "HH:mm:ss", "2026-12-15.csv"},
};

TEST(HistoryReaderTest, ReadsTheDailyFilesOfEachLocaleByTheirNames)
{
    for (const LocaleCase& c : kLocaleCases) {
        SCOPED_TRACE(c.fileName);
        HistoryFiles files({c.locale, QString::fromLatin1(c.shortDate), QString::fromLatin1(c.time)});
        EXPECT_EQ(QFileInfo(files.dailyPath(kDay)).fileName(), QString::fromLatin1(c.fileName));
        // Morning and afternoon of one day, midnight and noon of the next: the 12-hour clock's hard cases.
        files.append(files.dailyPath(kDay),
                     files.line(QTime(9, 5, 3), 23.3) + files.line(QTime(21, 0, 0), 24.5));
        files.append(files.dailyPath(kDay.addDays(1)),
                     files.line(QTime(0, 0, 7), 1.0) + files.line(QTime(12, 30, 0), 2.0));

        const ReadResult read = files.reader.readDailyFiles(files.folder(), kDay, kDay.addDays(1));
        EXPECT_EQ(read.skipped, 0);
        ASSERT_EQ(read.series.size(), 4u);
        const WallSeconds expected[] = {wallSeconds(kDay, 9 * 3600 + 5 * 60 + 3),
                                        wallSeconds(kDay, 21 * 3600), wallSeconds(kDay.addDays(1), 7),
                                        wallSeconds(kDay.addDays(1), 12 * 3600 + 30 * 60)};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(read.series.timeAt(i), expected[i]) << i;
        EXPECT_FLOAT_EQ(read.series.temps[1], 24.5f);
    }
}

// What each line gives: a reading, a failed reading, or a line skipped and counted.
struct LineCase
{
    const char* bytes;
    std::size_t readings;
    std::size_t failed;
    qint64 skipped;
};

const LineCase kLineCases[] = {
    {"9:05:03,23.3,-55.0,125.0\r\n", 1, 0, 0},
    {"9:05:03,23.3,-55.0,125.0\n", 1, 0, 0},          // a line end without CR
    {"9:05:03,1000.0,-55.0,125.0\r\n", 1, 1, 0},      // the sensor failed
    {"\r\n\r\n", 0, 0, 0},                            // empty lines are nothing
    {"garbage\r\n", 0, 0, 1},                         //
    {"9:05:03,23.3,-55.0\r\n", 0, 0, 1},              // a field short
    {"9:05:03,23,3,-55.0,125.0\r\n", 0, 0, 1},        // a comma as the decimal point
    {"9:05:03,2x.3,-55.0,125.0\r\n", 0, 0, 1},        // not a number
    {"25:05:03,23.3,-55.0,125.0\r\n", 0, 0, 1},       // not a time
    {"9:05,23.3,-55.0,125.0\r\n", 0, 0, 1},           // a time cut short
    {"9:05:03,23.3,-55.0,125.0\x1A\r\n", 0, 0, 1},    // an end-of-file mark
    {"9:05:03,23.3,-55.0,12", 0, 0, 1},               // an unfinished line of a day gone by
    {"9:05:03,23.3,-55.0,125.0\r\n9:0", 1, 0, 1},     //
    {"bad\r\n9:05:04,23.3,-55.0,125.0\r\n", 1, 0, 1}, // reading goes on after a bad line
};

TEST(HistoryReaderTest, SkipsAndCountsTheLinesItCannotRead)
{
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.bytes);
        HistoryFiles files(russianFormats());
        files.append(files.dailyPath(kDay), QByteArray(c.bytes));
        const ReadResult read = files.reader.readDailyFiles(files.folder(), kDay, kDay.addDays(1));
        EXPECT_EQ(read.series.size(), c.readings);
        EXPECT_EQ(read.skipped, c.skipped);
        EXPECT_EQ(std::count_if(read.series.temps.begin(), read.series.temps.end(), HistorySeries::isFailed),
                  static_cast<std::ptrdiff_t>(c.failed));
    }
}

TEST(HistoryReaderTest, KeepsThePermittedRangeOnlyWhereItChanges)
{
    HistoryFiles files(russianFormats());
    files.append(files.dailyPath(kDay), files.line(QTime(9, 0, 0), 20.0, 10.0, 30.0) +
                                            files.line(QTime(9, 0, 1), 20.0, 10.0, 30.0) +
                                            files.line(QTime(9, 0, 2), 20.0, 15.0, 30.0));
    const ReadResult read = files.reader.readDailyFiles(files.folder(), kDay, kDay);
    EXPECT_EQ(read.series.limits, (std::vector<LimitStep>{{0, 10.0f, 30.0f}, {2, 15.0f, 30.0f}}));
    EXPECT_EQ(read.series.limitsAt(1).lo, 10.0f);
}

// The user's own file has times of day only; its days are counted back from its last change.
TEST(HistoryReaderTest, CountsTheDaysOfTheUsersFileBackFromItsLastChange)
{
    HistoryFiles files(russianFormats());
    const QString path = files.dir.filePath(QStringLiteral("own.csv"));
    files.append(path, files.line(QTime(23, 59, 58), 1.0) + files.line(QTime(0, 0, 1), 2.0) +
                           files.line(QTime(12, 0, 0), 3.0) + files.line(QTime(12, 0, 0), 4.0) +
                           files.line(QTime(23, 59, 59), 5.0) + files.line(QTime(0, 0, 2), 6.0));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(kDay, QTime(0, 0, 3)), QFileDevice::FileModificationTime));
    file.close();

    const ReadResult read = files.reader.readUserFile(path);
    ASSERT_EQ(read.series.size(), 6u);
    const QDate first = kDay.addDays(-2);
    const WallSeconds expected[] = {wallSeconds(first, 86398),
                                    wallSeconds(first.addDays(1), 1),
                                    wallSeconds(first.addDays(1), 43200),
                                    wallSeconds(first.addDays(1), 43200),
                                    wallSeconds(first.addDays(1), 86399),
                                    wallSeconds(kDay, 2)};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(read.series.timeAt(i), expected[i]) << i;

    // Following goes on counting: a line after midnight again is the next day's.
    files.append(path, files.line(QTime(0, 0, 1), 7.0));
    HistorySeries series = read.series;
    LiveFollower follower(files.reader, read.follow);
    EXPECT_EQ(follower.poll(series).added, 1u);
    EXPECT_EQ(series.timeAt(6), wallSeconds(kDay.addDays(1), 1));
}

// With its day index the user's file is dated by it: a day whose first line comes later in the day than
// the day before's last one is still a day of its own, and lines from before the index began are counted
// back from its first entry. A new entry while following has the file read afresh.
TEST(HistoryReaderTest, DatesTheUsersFileByItsDayIndex)
{
    HistoryFiles files(russianFormats());
    const QString path = files.dir.filePath(QStringLiteral("own.csv"));
    const QByteArray before = files.line(QTime(23, 0, 0), 1.0);
    const QByteArray first = files.line(QTime(8, 0, 0), 2.0) + files.line(QTime(9, 0, 0), 3.0);
    const QByteArray second = files.line(QTime(14, 0, 0), 4.0) + files.line(QTime(15, 0, 0), 5.0);
    files.append(path, before + first + second);
    const QDate day(2026, 12, 10); // long before the file's last change: the index decides
    files.append(dayIndexPath(path), formatDayStart({day, before.size()}) +
                                         formatDayStart({day.addDays(1), before.size() + first.size()}));

    const ReadResult read = files.reader.readUserFile(path);
    ASSERT_EQ(read.series.size(), 5u);
    const WallSeconds expected[] = {wallSeconds(day.addDays(-1), 23 * 3600), wallSeconds(day, 8 * 3600),
                                    wallSeconds(day, 9 * 3600), wallSeconds(day.addDays(1), 14 * 3600),
                                    wallSeconds(day.addDays(1), 15 * 3600)};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(read.series.timeAt(i), expected[i]) << i;

    HistorySeries series = read.series;
    LiveFollower follower(files.reader, read.follow);
    files.append(path, files.line(QTime(16, 0, 0), 6.0));
    EXPECT_EQ(follower.poll(series).added, 1u);
    EXPECT_EQ(series.timeAt(5), wallSeconds(day.addDays(1), 16 * 3600));
    files.append(dayIndexPath(path), formatDayStart({day.addDays(2), QFileInfo(path).size()}));
    files.append(path, files.line(QTime(17, 0, 0), 7.0));
    EXPECT_TRUE(follower.poll(series).replaced);
}

class FollowTest : public ::testing::Test
{
protected:
    FollowTest() { files.append(path, files.line(QTime(9, 0, 0), 20.0)); }

    void read()
    {
        ReadResult result = files.reader.readDailyFiles(files.folder(), kDay, kDay);
        series = std::move(result.series);
        follower.emplace(files.reader, result.follow);
    }

    HistoryFiles files{russianFormats()};
    QString path = files.dailyPath(kDay);
    HistorySeries series;
    std::optional<LiveFollower> follower;
};

TEST_F(FollowTest, ReadsALineTheWriterHasNotFinishedOnceItIsWhole)
{
    files.append(path, QByteArray("9:00:01,21."));
    read();
    EXPECT_EQ(series.size(), 1u);
    EXPECT_EQ(follower->poll(series).added, 0u);

    files.append(path, QByteArray("5,-55.0,125.0\r\n") + files.line(QTime(9, 0, 2), 22.0));
    EXPECT_EQ(follower->poll(series).added, 2u);
    ASSERT_EQ(series.size(), 3u);
    EXPECT_FLOAT_EQ(series.temps[1], 21.5f);
    EXPECT_EQ(follower->point().offset, QFileInfo(path).size());
    EXPECT_EQ(follower->skipped(), 0);
}

TEST_F(FollowTest, KeepsWhatItShowsWhileTheFileIsMissingAndTellsOfANewOneUnderItsName)
{
    read();
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(follower->poll(series).added, 0u);
    EXPECT_FALSE(follower->poll(series).replaced);
    EXPECT_EQ(series.size(), 1u);

    // The logging starts a new file under the same name: what it holds is read afresh, not added.
    files.append(path, files.line(QTime(9, 0, 5), 25.0));
    const LiveFollower::Poll poll = follower->poll(series);
    EXPECT_TRUE(poll.replaced);
    EXPECT_EQ(poll.added, 0u);
    EXPECT_EQ(series.size(), 1u);
}

// An editor's save puts an identical copy in the file's place (another inode); someone may also cut the
// file short. Either way the lines read so far are not to be added a second time.
TEST_F(FollowTest, TellsOfAFileReplacedByACopyOrCutShort)
{
    files.append(path, files.line(QTime(9, 0, 1), 21.0));
    read();
    ASSERT_EQ(series.size(), 2u);
    EXPECT_FALSE(follower->poll(series).replaced);

    const QString copy = path + QStringLiteral(".new");
    ASSERT_TRUE(QFile::copy(path, copy));
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
    LiveFollower::Poll poll = follower->poll(series);
    EXPECT_TRUE(poll.replaced);
    EXPECT_EQ(series.size(), 2u);

    read();
    ASSERT_TRUE(QFile::resize(path, files.line(QTime(9, 0, 0), 20.0).size()));
    poll = follower->poll(series);
    EXPECT_TRUE(poll.replaced);
    EXPECT_EQ(poll.added, 0u);
}

TEST_F(FollowTest, MovesOnToTheNextDaysFile)
{
    read();
    const QString next = files.dailyPath(kDay.addDays(1));
    follower->moveTo(next, kDay.addDays(1));
    files.append(next, files.line(QTime(0, 0, 1), 3.0));
    EXPECT_EQ(follower->poll(series).added, 1u);
    EXPECT_EQ(series.timeAt(1), wallSeconds(kDay.addDays(1), 1));
}
} // namespace
