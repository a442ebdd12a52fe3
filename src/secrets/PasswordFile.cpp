#include "secrets/PasswordFile.h"

#include "core/Texts.h"

#include <QFile>
#include <QMetaObject>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {
PasswordRead failed(const QString& reason)
{
    return {PasswordRead::Outcome::Failed, {}, reason};
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes a descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};
} // namespace

PasswordRead readPasswordFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // The checks are made on the opened file, so it cannot be swapped between check and read. Opened
    // without waiting, so a named pipe put there does not hold the program up before it is refused.
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return failed(Texts::PasswordFileMissing.arg(path));
        return failed(Texts::PasswordFileUnreadable.arg(path, systemReason(error)));
    }
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        return failed(Texts::PasswordFileUnreadable.arg(path, systemReason(errno)));
    if (!S_ISREG(info.st_mode))
        return failed(Texts::PasswordFileNotRegular.arg(path));
    if (info.st_uid != ::geteuid())
        return failed(Texts::PasswordFileOtherOwner.arg(path));
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return failed(Texts::PasswordFileOpen.arg(path));
    const QString tooLarge = Texts::PasswordFileTooLarge.arg(path).arg(kMaxPasswordFileBytes);
    if (info.st_size > kMaxPasswordFileBytes)
        return failed(tooLarge);

    // One byte past the bound is asked for, so a file that grew since fstat is refused all the same,
    // and nothing beyond it is ever read.
    QByteArray content(kMaxPasswordFileBytes + 1, Qt::Uninitialized);
    qsizetype length = 0;
    while (length < content.size()) {
        const ssize_t n =
            ::read(fd.get(), content.data() + length, static_cast<size_t>(content.size() - length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(Texts::PasswordFileUnreadable.arg(path, systemReason(errno)));
        if (n == 0)
            break;
        length += n;
    }
    if (length > kMaxPasswordFileBytes)
        return failed(tooLarge);
    content.truncate(length);
    if (content.endsWith("\r\n"))
        content.chop(2);
    else if (content.endsWith('\n'))
        content.chop(1);
    return {PasswordRead::Outcome::Found, QString::fromUtf8(content), {}};
}

void FilePasswordStore::read(const QString& /*account*/, QObject* context, ReadDone done)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), result = readPasswordFile(m_path)] { done(result); },
        Qt::QueuedConnection);
}

void FilePasswordStore::write(const QString& /*account*/, const QString& /*password*/, QObject* context,
                              ChangeDone done)
{
    QMetaObject::invokeMethod(
        context,
        [done = std::move(done), reason = Texts::PasswordFileManaged.arg(m_path)] {
            done({false, reason});
        },
        Qt::QueuedConnection);
}

void FilePasswordStore::remove(const QString& account, QObject* context, ChangeDone done)
{
    write(account, {}, context, std::move(done));
}
