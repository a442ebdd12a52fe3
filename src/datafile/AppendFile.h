#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A regular file opened for appending whole lines, held with an exclusive advisory lock so that no
// second writer can open it. Each line reaches the operating system at once (no buffer in the
// program) and is written whole or not at all.
class AppendFile
{
public:
    // Opens path (following a symbolic link), creating it when missing. Only a regular file is
    // accepted: a device, FIFO or socket is never opened for writing. A Ctrl+Z among the last
    // kCtrlZSearchBytes bytes is cut off first, with everything after it. Returns null when the file
    // cannot be opened, locked or cut, or is not a regular file.
    static std::unique_ptr<AppendFile> open(const QString& path);

    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Appends line whole, or leaves the file as it was and returns false with error() set. When the
    // file ended in an unfinished line at opening, a line end goes in front of the first line.
    bool writeLine(const QByteArray& line);
    // Where the last line written begins in the file.
    qint64 lastLineStart() const { return m_lastLineStart; }
    // The errno of the last failed write.
    int error() const { return m_error; }

    // Whether path still names this file: false once it has been deleted, renamed or replaced.
    bool isStillAtPath() const;
    const QString& path() const { return m_path; }

private:
    AppendFile(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}
    bool prepare();

    int m_fd;
    QString m_path;
    // Written in front of the next line: ends a line another writer left unfinished.
    QByteArray m_lineEndMissing;
    int m_error = 0;
    qint64 m_lastLineStart = 0;
};
