#pragma once

#include "datafile/DataFileFormat.h"
#include "datafile/DayIndex.h"
#include "history/HistoryFile.h"
#include "history/HistorySeries.h"
#include "history/LineParser.h"

#include <QDate>
#include <QString>

#include <atomic>
#include <string_view>
#include <vector>

// Where reading a file stopped, so that following it reads only what it gains from there.
struct FollowPoint
{
    QString path;
    qint64 offset = 0;       // just after the last whole line read
    FileId file;             // the file read, to notice one put in its place (none: none was there)
    QDate day;               // the day of the next line (a daily file's own date)
    int lastSecond = -1;     // the time of day of the last line read, -1 before the first
    bool countsDays = false; // the user's own file: a line earlier than the one before starts a new day
    // The user's own file's day index (DayIndex.h): a line at or after an entry's offset is of its day or
    // later. Until the first entry the days are counted from day 0 and moved into place at it (`anchored`).
    std::vector<DayStart> dayStarts;
    std::size_t nextDayStart = 0;
    bool anchored = false;
    qint64 indexSize = -1; // the index's size when read, -1 without one: a new entry means reading afresh
    // Inside a run of bytes too long to be a line, passed over up to its line end; counted as a skipped
    // line unless it is the part of a line before where reading began.
    enum class Passing { No, Counted, Uncounted } passing = Passing::No;
};

// A file that was not read as it is, for the user to be told.
struct FileNote
{
    enum class Kind { NotRegular, TooLarge, Failed } kind;
    QString path;
    QString reason; // the system's, for a failure
};

// What reading gave: the readings, how many lines could not be read, the files not read whole, and where
// to go on.
struct ReadResult
{
    HistorySeries series;
    qint64 skipped = 0;
    std::vector<FileNote> notes;
    FollowPoint follow;
};

// Reads the logged readings back from the data files, in the formats they were written in. Files are read
// a piece at a time (kPieceBytes), at most the last kMaxFileBytes of each; a set `cancel` ends reading
// after the piece being read.
class HistoryReader
{
public:
    explicit HistoryReader(const DataFileFormats& formats);

    // The readings of the daily files (dailyFilePath) of the days from..to in the folder of the daily files,
    // oldest first; a missing day is no error.
    // It stops before an unfinished last line of `to`'s file, which following reads once it is whole.
    ReadResult readDailyFiles(const QString& dataFolder, const QDate& from, const QDate& to,
                              const std::atomic<bool>* cancel = nullptr) const;

    // The readings of the user's own file. It holds times of day only. Where its day index tells where a
    // day begins, that day it is; elsewhere a line whose time is earlier than the line before starts the
    // next day, and lines before the index's first entry are counted back from it. Without an index the
    // day of the first line is the file's last-modified date minus the days so counted.
    ReadResult readUserFile(const QString& path, const std::atomic<bool>* cancel = nullptr) const;

    // Adds the whole lines of `bytes`, which follow the point `at` in its file, to the series and moves
    // `at` past them; an unfinished last line stays for the next call. Returns the lines skipped.
    qint64 readLines(std::string_view bytes, FollowPoint& at, HistorySeries& series) const;

    // Reads `file` from `at` up to `end` a piece at a time, as readLines does; an unfinished last line stays,
    // unless it is longer than kMaxLineBytes, which is passed over. Returns the lines skipped.
    qint64 readPieces(const HistoryFile& file, qint64 end, FollowPoint& at, HistorySeries& series,
                      const std::atomic<bool>* cancel = nullptr) const;

    const DataFileFormats& formats() const { return m_formats; }
    const LineParser& parser() const { return m_parser; }

private:
    // One day's file; `last`: the day the logging may still be writing, whose unfinished line is left.
    ReadResult readDailyFile(const QString& dataFolder, const QDate& day, bool last,
                             const std::atomic<bool>* cancel) const;
    // Opens the file for `result` and reads it whole, or its last kMaxFileBytes; false when it is not read.
    bool readWhole(HistoryFile& file, ReadResult& result, bool last, const std::atomic<bool>* cancel) const;

    DataFileFormats m_formats;
    LineParser m_parser;
};
