#include "datafile/DayIndex.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace {
int openIndex(const QString& path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
}
} // namespace

QString dayIndexPath(const QString& dataFile)
{
    return dataFile + QStringLiteral(".days");
}

QByteArray formatDayStart(const DayStart& start)
{
    return start.day.toString(Qt::ISODate).toLatin1() + ',' + QByteArray::number(start.offset) + '\n';
}

std::vector<DayStart> parseDayIndex(std::string_view text)
{
    std::vector<DayStart> starts;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end == std::string_view::npos)
            break; // unfinished: a write cut short
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            continue;
        const QDate day =
            QDate::fromString(QString::fromLatin1(line.data(), static_cast<qsizetype>(comma)), Qt::ISODate);
        qint64 offset = -1;
        const std::string_view number = line.substr(comma + 1);
        const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), offset);
        if (!day.isValid() || ec != std::errc() || ptr != number.data() + number.size() || offset < 0)
            continue;
        while (!starts.empty() && (starts.back().offset >= offset || starts.back().day >= day))
            starts.pop_back();
        starts.push_back({day, offset});
    }
    return starts;
}

std::vector<DayStart> readDayIndex(const QString& indexPath)
{
    const int fd = openIndex(indexPath, O_RDONLY);
    if (fd < 0)
        return {};
    struct stat st = {};
    QByteArray text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxDayIndexBytes) {
        text.resize(static_cast<qsizetype>(st.st_size));
        qsizetype done = 0;
        while (done < text.size()) {
            const ssize_t n =
                ::pread(fd, text.data() + done, static_cast<std::size_t>(text.size() - done), done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        text.truncate(done);
    }
    ::close(fd);
    return parseDayIndex({text.constData(), static_cast<std::size_t>(text.size())});
}

int appendDayStart(const QString& indexPath, const DayStart& start)
{
    const int fd = openIndex(indexPath, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return errno;
    int error = 0;
    struct stat st = {};
    const QByteArray line = formatDayStart(start);
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = EINVAL;
    } else {
        ssize_t n = 0;
        do
            n = ::write(fd, line.constData(), static_cast<std::size_t>(line.size()));
        while (n < 0 && errno == EINTR);
        if (n != line.size()) {
            error = n < 0 ? errno : ENOSPC;
            // A part of a line would join the next entry: cut it off again.
            if (n > 0 && ::ftruncate(fd, st.st_size) != 0)
                error = errno;
        }
    }
    ::close(fd);
    return error;
}
