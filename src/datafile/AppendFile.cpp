#include "datafile/AppendFile.h"

#include "datafile/DataFileFormat.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A new file gets read and write access for everyone the user's umask allows, as other programs' files do.
constexpr mode_t kNewFileMode = 0666;

// What has to be written after a file's last byte so that the next line starts on a line of its
// own: nothing after LF, LF after a bare CR, CR LF after anything else.
QByteArray lineEndAfter(char last)
{
    if (last == '\n')
        return {};
    if (last == '\r')
        return QByteArrayLiteral("\n");
    return QByteArrayLiteral("\r\n");
}

// Reads size bytes at offset; false when fewer can be read.
bool readAt(int fd, char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        offset += n;
        size -= n;
    }
    return true;
}
} // namespace

std::unique_ptr<AppendFile> AppendFile::open(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening, as opening a device can act on it (a serial port raises its modem
    // lines). A missing file is created below.
    struct stat named
    {
    };
    if (::stat(name.constData(), &named) == 0 && !S_ISREG(named.st_mode))
        return nullptr;
    // Should a FIFO or device take the file's place meanwhile, opening it must neither wait for a
    // reader nor make a terminal the program's controlling terminal; the check after opening refuses it.
    const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          kNewFileMode);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<AppendFile> file(new AppendFile(fd, path));
    if (!file->prepare())
        return nullptr;
    return file;
}

bool AppendFile::prepare()
{
    struct stat opened
    {
    };
    if (::fstat(m_fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        return false;
    // Lock before touching the contents: another writer's file is left exactly as it is.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return false;

    // The size once locked: a writer that held the file before may have added to it.
    if (::fstat(m_fd, &opened) != 0)
        return false;
    qint64 size = opened.st_size;
    const qint64 tailStart = size - std::min(size, kCtrlZSearchBytes);
    QByteArray tail(size - tailStart, Qt::Uninitialized);
    if (!readAt(m_fd, tail.data(), tail.size(), tailStart))
        return false;
    if (const auto cut = ctrlZCutOffset(tail, tailStart)) {
        if (::ftruncate(m_fd, off_t(*cut)) != 0)
            return false;
        size = *cut;
    }
    // A writer that ended mid-line (killed, or its disk full) must not have its line joined to ours.
    if (size > 0) {
        char last = 0;
        if (!readAt(m_fd, &last, 1, size - 1))
            return false;
        m_lineEndMissing = lineEndAfter(last);
    }
    return true;
}

AppendFile::~AppendFile()
{
    // Closing the last descriptor releases the lock.
    ::close(m_fd);
}

bool AppendFile::writeLine(const QByteArray& line)
{
    // The missing line end goes with the line, so neither is written without the other.
    const QByteArray bytes = m_lineEndMissing + line;
    struct stat before
    {
    };
    if (::fstat(m_fd, &before) != 0) {
        m_error = errno;
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n; // a short write (the disk filling up) is followed by one that says why
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        m_error = n < 0 ? errno : EIO;
        // Cut back to where the line began. Should even that fail, the next line starts with a line
        // end so that the broken one stays on its own.
        if (done > 0 && ::ftruncate(m_fd, before.st_size) != 0)
            m_lineEndMissing = lineEndAfter(bytes.at(done - 1));
        return false;
    }
    m_lastLineStart = static_cast<qint64>(before.st_size) + m_lineEndMissing.size();
    m_lineEndMissing.clear();
    return true;
}

bool AppendFile::isStillAtPath() const
{
    struct stat opened
    {
    };
    if (::fstat(m_fd, &opened) != 0 || opened.st_nlink == 0)
        return false;
    struct stat named
    {
    };
    if (::stat(QFile::encodeName(m_path).constData(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}
