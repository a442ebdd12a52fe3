#include "settings/StoreFile.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A settings file is a few kilobytes; anything far bigger is not one and is not read.
constexpr qint64 kMaxStoreSize = qint64{16} * 1024 * 1024;

int renameFile(const QByteArray& from, const QByteArray& to)
{
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

QString systemReason(int error)
{
    return qt_error_string(error);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Makes the rename itself durable; a failure here changes nothing the user can act on.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

StoreFile::StoreFile(QString path) : m_path(std::move(path)), m_rename(renameFile) {}

QString StoreFile::standardPath()
{
    const QString config = Folders::userConfigFolder();
    if (config.isEmpty())
        return {};
    return config + Folders::programName() + QStringLiteral("/settings.reg");
}

bool StoreFile::load()
{
    m_document = RegDocument();
    m_skippedLines = 0;
    if (m_path.isEmpty())
        return true;
    const QFileInfo info(m_path);
    if (!info.exists())
        return true;
    // Anything but a plain file (a folder, a pipe that would block) is not read.
    if (!info.isFile() || info.size() > kMaxStoreSize)
        return false;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only as much as the file holds: a read of the limit would set aside the limit's whole size first.
    RegParseResult parsed = parseRegExport(file.read(std::min<qint64>(info.size(), kMaxStoreSize)));
    m_document = std::move(parsed.document);
    m_skippedLines = parsed.skippedLines;
    return true;
}

bool StoreFile::save(QString* reason)
{
    const auto fail = [reason](int error) {
        if (reason)
            *reason = systemReason(error);
        return false;
    };
    if (m_path.isEmpty())
        return fail(ENOENT);

    QString target = m_path;
    const QFileInfo info(m_path);
    if (info.isSymLink())
        target = info.symLinkTarget();
    const QString folder = QFileInfo(target).absolutePath();
    errno = 0;
    if (!QDir().mkpath(folder))
        return fail(errno ? errno : EACCES);

    const QByteArray targetName = QFile::encodeName(target);
    QByteArray tempName = targetName + ".XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    // A replaced file keeps its permissions; a new one stays private to the user (0600).
    struct stat old;
    if (::stat(targetName.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    const QByteArray text = formatRegExport(m_document);
    if (!writeAll(fd, text) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(tempName.constData());
        return fail(error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempName.constData());
        return fail(error);
    }

    // Lines the last load could not understand would be lost by the rewrite: keep the old file.
    if (m_skippedLines > 0 && QFileInfo(target).isFile()) {
        const QString backup = target + QStringLiteral(".bak");
        QFile::remove(backup);
        QFile::copy(target, backup);
    }

    if (const int error = m_rename(tempName, targetName); error != 0) {
        ::unlink(tempName.constData());
        return fail(error);
    }
    syncFolder(folder);
    m_skippedLines = 0;
    return true;
}
