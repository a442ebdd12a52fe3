#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <string_view>
#include <vector>

// Where each day begins in a data file of the user's own. Its lines hold times of day only, so from the file
// alone a day whose first line comes later in the day than the day before's last one cannot be told from
// that day; the writer therefore keeps, beside the file, an index "<file>.days" with one line per day it
// began writing in: the date and the byte offset of the day's first line ("2026-12-15,123456").
struct DayStart
{
    QDate day;
    qint64 offset = 0;
    bool operator==(const DayStart&) const = default;
};

// The index is small (some 20 bytes a day); a larger one is not ours and is not read.
inline constexpr qint64 kMaxDayIndexBytes = qint64{1} << 20;

QString dayIndexPath(const QString& dataFile);

// One index line, ended by LF.
QByteArray formatDayStart(const DayStart& start);

// The entries of an index's text in order of the file. An entry goes after the ones before it in offset
// and in date; one that does not (the file cut short and written again, the clock set back) takes the
// place of those it does not follow, being the later word. Lines that cannot be read are passed over.
std::vector<DayStart> parseDayIndex(std::string_view text);

// Reads the index at the path: only a regular file up to kMaxDayIndexBytes, opened without waiting.
// Empty when there is none or it cannot be read.
std::vector<DayStart> readDayIndex(const QString& indexPath);

// Appends one entry in a single write; returns 0, or the errno of what failed.
int appendDayStart(const QString& indexPath, const DayStart& start);
