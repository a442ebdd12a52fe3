#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/mount.h>

// A whole file's bytes, or `missing` when it cannot be read.
inline QByteArray readAll(const QString& path, const QByteArray& missing = QByteArray("<missing>"))
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : missing;
}

// Replaces a file's contents; a failure fails the test.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A tiny file system of its own at `where` (16 KiB), to fill up; mounting one takes root, so a test
// that needs it skips when mounted() is false.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& where) : m_where(QFile::encodeName(where))
    {
        m_mounted =
            QDir().mkpath(where) && ::mount("tmpfs", m_where.constData(), "tmpfs", 0, "size=16k") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_where.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_where;
    bool m_mounted = false;
};
