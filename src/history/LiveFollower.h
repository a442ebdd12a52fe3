#pragma once

#include "history/HistoryFile.h"
#include "history/HistoryReader.h"

#include <QDate>
#include <QString>

// Follows a data file as the logging appends to it: each poll reads only the bytes added since the last
// one (at most kPieceBytes a poll, the rest on the next ones), so following costs what the new lines cost,
// never a second reading of the file.
class LiveFollower
{
public:
    // Goes on from where `reader` stopped reading.
    LiveFollower(const HistoryReader& reader, FollowPoint point);

    struct Poll
    {
        std::size_t added = 0; // readings added to the series
        // Another file is under the name (another inode: an editor's save, a copy; or the file is shorter
        // than what was read), or the user's file's day index has changed: what was read of it is no
        // longer what it holds or means, so it is to be read afresh. Nothing was added.
        bool replaced = false;
    };
    // Adds the whole lines the file gained to the series. A missing file (deleted while shown) adds
    // nothing and keeps what was read; so does anything but a regular file under its name.
    Poll poll(HistorySeries& series);
    // Follows another file from its start: the next day's daily file.
    void moveTo(const QString& path, const QDate& day);

    const FollowPoint& point() const { return m_point; }
    // Lines that could not be read since following began.
    qint64 skipped() const { return m_skipped; }

private:
    const HistoryReader& m_reader;
    FollowPoint m_point;
    // The file followed, held open: while it is, its inode cannot go to a new file under the same name,
    // so comparing inodes tells a replaced file from the one being read.
    HistoryFile m_file;
    qint64 m_skipped = 0;
};
