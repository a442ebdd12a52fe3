#pragma once

#include "history/HistoryReader.h"

#include <QDate>
#include <QFile>
#include <QString>

// Follows a data file as the logging appends to it: each poll reads only the bytes added since the last
// one, so following costs what the new lines cost, never a second reading of the file.
class LiveFollower
{
public:
    // Goes on from where `reader` stopped reading.
    LiveFollower(const HistoryReader& reader, FollowPoint point);

    // Adds the whole lines the file gained to the series and returns how many readings were added. A
    // missing file (deleted while shown) adds nothing and keeps what was read; a file put in its place
    // (another inode, or shorter than what was read) is read from its start.
    std::size_t poll(HistorySeries& series);
    // Follows another file from its start: the next day's daily file.
    void moveTo(const QString& path, const QDate& day);

    const FollowPoint& point() const { return m_point; }
    // Lines that could not be read since following began.
    qint64 skipped() const { return m_skipped; }

private:
    // Opens the file at the path; one other than the file read so far is read from its start.
    bool reopen();

    const HistoryReader& m_reader;
    FollowPoint m_point;
    // The file followed, held open: while it is, its inode cannot go to a new file under the same name,
    // so comparing inodes tells a replaced file from the one being read.
    QFile m_file;
    qint64 m_skipped = 0;
};
