#pragma once

#include <QString>

#include <QtGlobal>

#include <cstdint>

// What reading back takes from a file, so that no file, whatever lies under its name, can hold up the
// window or fill the memory.
// A data line is a time and three numbers, some 30 bytes: a longer run of bytes without a line end is not
// a line of ours. It is skipped and counted without its bytes being kept.
inline constexpr qint64 kMaxLineBytes = 1024;
// Of a file larger than this, only its last part is read: a day logged every 750 ms is some 3.5 MB, and the
// readings of 64 MiB of lines take some 20 MB.
inline constexpr qint64 kMaxFileBytes = qint64{64} << 20;
// The bytes read at a time.
inline constexpr qint64 kPieceBytes = qint64{1} << 20;

// A file by device and inode: what tells a file put under the same name from the one that was there.
struct FileId
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0; // 0: no file
    bool operator==(const FileId&) const = default;
    explicit operator bool() const { return inode != 0; }
};

// The file at a path (through symbolic links), or none.
FileId fileIdAt(const QString& path);

// A data file opened for reading back: only a regular file, opened without waiting (a pipe or a device
// under a day's name is refused at once, never waited on), read at given offsets.
class HistoryFile
{
public:
    enum class Status { Open, Missing, NotRegular, Failed };

    HistoryFile() = default;
    ~HistoryFile();
    HistoryFile(const HistoryFile&) = delete;
    HistoryFile& operator=(const HistoryFile&) = delete;

    // Closes what was open and opens the file at the path.
    Status open(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    FileId id() const { return m_id; }
    // Its size now, -1 when it cannot be told.
    qint64 size() const;
    // Its last change, in seconds since the epoch.
    qint64 modified() const;
    // Up to `count` bytes from `offset`; fewer at the file's end, -1 on a failure.
    qint64 read(qint64 offset, char* to, qint64 count) const;
    // The system's reason of the last failure.
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    FileId m_id;
    QString m_error;
};
