#include "history/HistoryReader.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <thread>
#include <vector>

namespace {
bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}
} // namespace

HistoryReader::HistoryReader(const DataFileFormats& formats) : m_formats(formats), m_parser(formats) {}

qint64 HistoryReader::readLines(std::string_view bytes, FollowPoint& at, HistorySeries& series) const
{
    qint64 skipped = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            break; // unfinished: the writer may not have ended it yet
        const qint64 lineStart = at.offset + static_cast<qint64>(start);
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
        bool nextDay = at.countsDays && read->secondOfDay < at.lastSecond;
        if (at.nextDayStart < at.dayStarts.size() && at.dayStarts[at.nextDayStart].offset <= lineStart) {
            QDate day;
            while (at.nextDayStart < at.dayStarts.size() && at.dayStarts[at.nextDayStart].offset <= lineStart)
                day = at.dayStarts[at.nextDayStart++].day;
            if (!at.anchored) {
                // The lines before the index began: their days counted by their times, up to this one.
                const QDate counted = nextDay ? at.day.addDays(1) : at.day;
                series.origin += wallSeconds(day) - wallSeconds(counted);
                at.anchored = true;
            }
            at.day = day;
            nextDay = false;
        }
        if (nextDay)
            at.day = at.day.addDays(1);
        at.lastSecond = read->secondOfDay;
        series.append(wallSeconds(at.day, read->secondOfDay), read->temp, read->lo, read->hi);
    }
    at.offset += static_cast<qint64>(start);
    return skipped;
}

qint64 HistoryReader::readPieces(const HistoryFile& file, qint64 end, FollowPoint& at, HistorySeries& series,
                                 const std::atomic<bool>* cancel) const
{
    qint64 skipped = 0;
    std::vector<char> piece;
    while (at.offset < end && !cancelled(cancel)) {
        const qint64 want = std::min(kPieceBytes, end - at.offset);
        piece.resize(static_cast<std::size_t>(want));
        const qint64 got = file.read(at.offset, piece.data(), want);
        if (got <= 0)
            break; // cut short meanwhile, or unreadable: what was read stays
        const std::string_view bytes(piece.data(), static_cast<std::size_t>(got));
        if (at.passing != FollowPoint::Passing::No) {
            const std::size_t lineEnd = bytes.find('\n');
            if (lineEnd == std::string_view::npos) {
                at.offset += got;
                continue;
            }
            at.offset += static_cast<qint64>(lineEnd) + 1;
            if (at.passing == FollowPoint::Passing::Counted)
                ++skipped;
            at.passing = FollowPoint::Passing::No;
            continue;
        }
        const qint64 start = at.offset;
        skipped += readLines(bytes, at, series);
        if (start + got - at.offset > kMaxLineBytes) {
            // No line end where one must be: the rest up to the next line end is not kept.
            at.offset = start + got;
            at.passing = FollowPoint::Passing::Counted;
        } else if (got < want || start + got >= end) {
            break; // what is left is the unfinished last line
        }
    }
    return skipped;
}

bool HistoryReader::readWhole(HistoryFile& file, ReadResult& result, bool last,
                              const std::atomic<bool>* cancel) const
{
    FollowPoint& at = result.follow;
    switch (file.open(at.path)) {
    case HistoryFile::Status::Open:
        break;
    case HistoryFile::Status::Missing:
        return false;
    case HistoryFile::Status::NotRegular:
        result.notes.push_back({FileNote::Kind::NotRegular, at.path, {}});
        return false;
    case HistoryFile::Status::Failed:
        result.notes.push_back({FileNote::Kind::Failed, at.path, file.error()});
        return false;
    }
    at.file = file.id();
    const qint64 size = file.size();
    if (size > kMaxFileBytes) {
        // The last part only, from the first line end in it: the recent readings are the ones looked for.
        result.notes.push_back({FileNote::Kind::TooLarge, at.path, {}});
        at.offset = size - kMaxFileBytes;
        at.passing = FollowPoint::Passing::Uncounted;
    }
    result.skipped = readPieces(file, size, at, result.series, cancel);
    // An unfinished line of an earlier day will never be finished: it is a damaged one.
    if (!last && (at.offset < size || at.passing == FollowPoint::Passing::Counted))
        ++result.skipped;
    return true;
}

ReadResult HistoryReader::readDailyFile(const QString& dataFolder, const QDate& day, bool last,
                                        const std::atomic<bool>* cancel) const
{
    ReadResult result;
    result.follow.path = dailyFilePath(dataFolder, m_formats, day);
    result.follow.day = day;
    HistoryFile file;
    readWhole(file, result, last, cancel);
    return result;
}

ReadResult HistoryReader::readDailyFiles(const QString& dataFolder, const QDate& from, const QDate& to,
                                         const std::atomic<bool>* cancel) const
{
    const qint64 dayCount = std::max<qint64>(0, from.daysTo(to) + 1);
    std::vector<ReadResult> days(static_cast<std::size_t>(dayCount));
    // The files are read side by side, one reader per processor: a month is 31 files of some 3 MB.
    std::atomic<qint64> next{0};
    const auto work = [&] {
        for (qint64 d = next++; d < dayCount; d = next++)
            days[static_cast<std::size_t>(d)] =
                readDailyFile(dataFolder, from.addDays(d), d == dayCount - 1, cancel);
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
        result.notes.insert(result.notes.end(), day.notes.begin(), day.notes.end());
        result.follow = day.follow;
    }
    return result;
}

ReadResult HistoryReader::readUserFile(const QString& path, const std::atomic<bool>* cancel) const
{
    ReadResult result;
    FollowPoint& at = result.follow;
    at.path = path;
    at.countsDays = true;
    // Counted from a day 0 first; the first day is known once the days are counted.
    const QDate dayZero(1970, 1, 1);
    at.day = dayZero;
    const QString index = dayIndexPath(path);
    at.dayStarts = readDayIndex(index);
    at.indexSize = QFileInfo::exists(index) ? QFileInfo(index).size() : -1;
    HistoryFile file;
    if (!readWhole(file, result, true, cancel) || at.anchored)
        return result;
    const QDate modified = QDateTime::fromSecsSinceEpoch(file.modified()).date();

    const qint64 daysCounted = dayZero.daysTo(at.day);
    const QDate firstDay = modified.addDays(-daysCounted);
    const WallSeconds shift = wallSeconds(firstDay) - wallSeconds(dayZero);
    result.series.origin += shift;
    at.day = at.day.addDays(dayZero.daysTo(firstDay));
    return result;
}
