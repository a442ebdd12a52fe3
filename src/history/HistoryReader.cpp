#include "history/HistoryReader.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {
// The daily files' extension.
const QString kDailyExtension = QStringLiteral(".csv");

std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}
} // namespace

std::uint64_t fileInode(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_ino;
}

HistoryReader::HistoryReader(const DataFileFormats& formats) : m_formats(formats), m_parser(formats) {}

QString HistoryReader::dailyFilePath(const QString& dataFolder, const QDate& day) const
{
    return dataFolder + dataFileDateName(m_formats.locale, day, m_formats.shortDate) + kDailyExtension;
}

qint64 HistoryReader::readLines(std::string_view bytes, FollowPoint& at, HistorySeries& series) const
{
    qint64 skipped = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            break; // unfinished: the writer may not have ended it yet
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end + 1;
        if (line.empty())
            continue;
        const auto read = m_parser.parse(line);
        if (!read) {
            ++skipped;
            continue;
        }
        if (at.countsDays && read->secondOfDay < at.lastSecond)
            at.day = at.day.addDays(1);
        at.lastSecond = read->secondOfDay;
        series.append(wallSeconds(at.day, read->secondOfDay), read->temp, read->lo, read->hi);
    }
    at.offset += static_cast<qint64>(start);
    return skipped;
}

ReadResult HistoryReader::readDailyFile(const QString& dataFolder, const QDate& day, bool last) const
{
    ReadResult result;
    FollowPoint& at = result.follow;
    at.path = dailyFilePath(dataFolder, day);
    at.day = day;
    QFile file(at.path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    at.inode = fileInode(at.path);
    const QByteArray bytes = file.readAll();
    result.skipped = readLines(view(bytes), at, result.series);
    // An unfinished line of an earlier day will never be finished: it is a damaged one.
    if (!last && at.offset < bytes.size())
        ++result.skipped;
    return result;
}

ReadResult HistoryReader::readDailyFiles(const QString& dataFolder, const QDate& from, const QDate& to) const
{
    const qint64 dayCount = std::max<qint64>(0, from.daysTo(to) + 1);
    std::vector<ReadResult> days(static_cast<std::size_t>(dayCount));
    // The files are read side by side, one reader per processor: a month is 31 files of some 3 MB.
    std::atomic<qint64> next{0};
    const auto work = [&] {
        for (qint64 d = next++; d < dayCount; d = next++)
            days[static_cast<std::size_t>(d)] = readDailyFile(dataFolder, from.addDays(d), d == dayCount - 1);
    };
    const auto threads = std::clamp<qint64>(std::thread::hardware_concurrency(), 1, dayCount);
    std::vector<std::thread> helpers;
    for (qint64 t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();

    ReadResult result;
    std::size_t total = 0;
    for (const ReadResult& day : days)
        total += day.series.size();
    result.series.times.reserve(total);
    result.series.temps.reserve(total);
    for (ReadResult& day : days) {
        result.series.appendSeries(day.series);
        day.series.clear();
        result.skipped += day.skipped;
        result.follow = day.follow;
    }
    return result;
}

ReadResult HistoryReader::readUserFile(const QString& path) const
{
    ReadResult result;
    FollowPoint& at = result.follow;
    at.path = path;
    at.countsDays = true;
    // Counted from a day 0 first; the first day is known once the days are counted.
    const QDate dayZero(1970, 1, 1);
    at.day = dayZero;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    at.inode = fileInode(path);
    const QDateTime modified = QFileInfo(file).lastModified();
    const QByteArray bytes = file.readAll();
    result.skipped = readLines(view(bytes), at, result.series);

    const qint64 daysCounted = dayZero.daysTo(at.day);
    const QDate firstDay = modified.date().addDays(-daysCounted);
    const WallSeconds shift = wallSeconds(firstDay) - wallSeconds(dayZero);
    result.series.origin += shift;
    at.day = at.day.addDays(dayZero.daysTo(firstDay));
    return result;
}
