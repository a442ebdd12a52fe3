#include "history/LiveFollower.h"

#include <sys/stat.h>

namespace {
std::uint64_t openInode(const QFile& file)
{
    struct stat st = {};
    if (::fstat(file.handle(), &st) != 0)
        return 0;
    return st.st_ino;
}
} // namespace

LiveFollower::LiveFollower(const HistoryReader& reader, FollowPoint point)
    : m_reader(reader), m_point(std::move(point))
{
    // Held from now on, so a file put in its place later cannot take its inode.
    if (m_point.inode != 0)
        reopen();
}

bool LiveFollower::reopen()
{
    m_file.close();
    m_file.setFileName(m_point.path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    const std::uint64_t inode = openInode(m_file);
    if (inode != m_point.inode) {
        // A new file under the same name: the logging starts one when the old one is deleted or renamed.
        m_point.inode = inode;
        m_point.offset = 0;
    }
    return true;
}

void LiveFollower::moveTo(const QString& path, const QDate& day)
{
    m_file.close();
    m_point.path = path;
    m_point.day = day;
    m_point.offset = 0;
    m_point.inode = 0;
    m_point.lastSecond = -1;
}

std::size_t LiveFollower::poll(HistorySeries& series)
{
    const std::uint64_t atPath = fileInode(m_point.path);
    if (atPath == 0)
        return 0; // deleted: the logging starts a new file with its next line
    if ((!m_file.isOpen() || atPath != openInode(m_file)) && !reopen())
        return 0;
    if (m_file.size() < m_point.offset)
        m_point.offset = 0; // cut short by someone: read again from its start
    if (m_file.size() == m_point.offset || !m_file.seek(m_point.offset))
        return 0;
    const QByteArray bytes = m_file.readAll();
    const std::size_t before = series.size();
    m_skipped +=
        m_reader.readLines({bytes.constData(), static_cast<std::size_t>(bytes.size())}, m_point, series);
    return series.size() - before;
}
