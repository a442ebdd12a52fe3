#include "history/HistoryFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
FileId idOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

FileId fileIdAt(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return idOf(st);
}

HistoryFile::~HistoryFile()
{
    close();
}

void HistoryFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_id = {};
}

HistoryFile::Status HistoryFile::open(const QString& path)
{
    close();
    // Without O_NONBLOCK, opening a pipe waits for a writer, for good if none comes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = systemError();
        return errno == ENOENT || errno == ENOTDIR ? Status::Missing : Status::Failed;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        m_error = systemError();
        ::close(fd);
        return Status::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::NotRegular;
    }
    m_fd = fd;
    m_id = idOf(st);
    return Status::Open;
}

qint64 HistoryFile::size() const
{
    struct stat st = {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

qint64 HistoryFile::modified() const
{
    struct stat st = {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return st.st_mtim.tv_sec;
}

qint64 HistoryFile::read(qint64 offset, char* to, qint64 count) const
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, to + done, static_cast<std::size_t>(count - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done > 0 ? done : -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}
