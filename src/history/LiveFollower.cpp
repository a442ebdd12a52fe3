#include "history/LiveFollower.h"

#include <QFileInfo>

#include <algorithm>

LiveFollower::LiveFollower(const HistoryReader& reader, FollowPoint point)
    : m_reader(reader), m_point(std::move(point))
{
    // Held from now on, so a file put in its place later cannot take its inode.
    if (m_point.file)
        m_file.open(m_point.path);
}

void LiveFollower::moveTo(const QString& path, const QDate& day)
{
    m_file.close();
    m_point.path = path;
    m_point.day = day;
    m_point.offset = 0;
    m_point.file = {};
    m_point.lastSecond = -1;
    m_point.passing = FollowPoint::Passing::No;
}

LiveFollower::Poll LiveFollower::poll(HistorySeries& series)
{
    const FileId atPath = fileIdAt(m_point.path);
    if (!atPath)
        return {}; // deleted: the logging starts a new file with its next line
    if ((!m_file.isOpen() || m_file.id() != atPath) && m_file.open(m_point.path) != HistoryFile::Status::Open)
        return {};
    if (!m_point.file)
        m_point.file = m_file.id(); // the file appeared since: read from its start
    const qint64 size = m_file.size();
    if (m_file.id() != m_point.file || size < m_point.offset)
        return {0, true};
    // A new day in the user's file's index may date lines read already.
    if (m_point.countsDays) {
        const QFileInfo index(dayIndexPath(m_point.path));
        if ((index.exists() ? index.size() : -1) != m_point.indexSize)
            return {0, true};
    }
    const std::size_t before = series.size();
    m_skipped += m_reader.readPieces(m_file, std::min(size, m_point.offset + kPieceBytes), m_point, series);
    return {series.size() - before, false};
}
