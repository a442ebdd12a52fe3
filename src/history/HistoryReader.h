#pragma once

#include "datafile/DataFileFormat.h"
#include "history/HistorySeries.h"
#include "history/LineParser.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <string_view>

// Where reading a file stopped, so that following it reads only what it gains from there.
struct FollowPoint
{
    QString path;
    qint64 offset = 0;       // just after the last whole line read
    std::uint64_t inode = 0; // the file read, to notice one put in its place (0: none was there)
    QDate day;               // the day of the next line (a daily file's own date)
    int lastSecond = -1;     // the time of day of the last line read, -1 before the first
    bool countsDays = false; // the user's own file: a line earlier than the one before starts a new day
};

// What reading gave: the readings, how many lines could not be read, and where to go on.
struct ReadResult
{
    HistorySeries series;
    qint64 skipped = 0;
    FollowPoint follow;
};

// Reads the logged readings back from the data files, in the formats they were written in.
class HistoryReader
{
public:
    explicit HistoryReader(const DataFileFormats& formats);

    // The daily file of a day in the data folder (the folder ends with "/"), named by the same rule
    // that names it when logging.
    QString dailyFilePath(const QString& dataFolder, const QDate& day) const;

    // The readings of the daily files of the days from..to, oldest first; a missing day is no error.
    // It stops before an unfinished last line of `to`'s file, which following reads once it is whole.
    ReadResult readDailyFiles(const QString& dataFolder, const QDate& from, const QDate& to) const;

    // The readings of the user's own file. It holds times of day only: a line whose time is earlier than
    // the line before starts the next day, and the day of the first line is the file's last-modified date
    // minus the days so counted.
    ReadResult readUserFile(const QString& path) const;

    // Adds the whole lines of `bytes`, which follow the point `at` in its file, to the series and moves
    // `at` past them; an unfinished last line stays for the next call. Returns the lines skipped.
    qint64 readLines(std::string_view bytes, FollowPoint& at, HistorySeries& series) const;

    const LineParser& parser() const { return m_parser; }

private:
    // One day's file; `last`: the day the logging may still be writing, whose unfinished line is left.
    ReadResult readDailyFile(const QString& dataFolder, const QDate& day, bool last) const;

    DataFileFormats m_formats;
    LineParser m_parser;
};

// The inode of the file at a path, 0 when there is none.
std::uint64_t fileInode(const QString& path);
