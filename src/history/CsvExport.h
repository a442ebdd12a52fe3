#pragma once

#include "history/HistorySeries.h"

#include <QIODevice>
#include <QString>

#include <vector>

// Writes the readings of [from, to) as CSV: a header line, then one line per reading with its local date
// and time in ISO 8601 ("2026-12-15T09:05:03"), the temperature and the lower and upper permitted limit
// in the data files' form (one decimal, "." as the decimal point: "20.0"); a failed reading has an empty
// temperature. Lines end with CR LF, as
// RFC 4180 has it. Returns false when the device would not take everything.
bool writeCsv(const HistorySeries& series, WallSeconds from, WallSeconds to, QIODevice& out);

// One sensor's readings for the exports of several: who it is and what it read.
struct CsvSeries
{
    QString rom;  // its ROM code, empty where it has none
    QString name; // what the program calls it
    const HistorySeries* series = nullptr;
};

// The readings of [from, to) of several sensors in one table of a line per reading, in time order (a
// second's readings in the order of `sensors`): a header line (Texts::HistoryLongCsvHeader), then the
// time, the sensor's ROM code, its name in double quotes (a quote in it doubled, as RFC 4180 has it), then
// the temperature and the limits as writeCsv writes them.
bool writeLongCsv(const std::vector<CsvSeries>& sensors, WallSeconds from, WallSeconds to, QIODevice& out);

// The same readings as a table of a column per sensor: "datetime" and each sensor's name (quoted as above;
// a name two sensors share gets the ROM code in brackets), then a line per second with a reading, holding
// each sensor's temperature of that second, empty where it has none or it failed; a sensor with more than
// one reading in a second fills one more line for that second per reading (the logging period is 750 ms
// at its shortest), so no reading is lost and no column ever shifts.
bool writeWideCsv(const std::vector<CsvSeries>& sensors, WallSeconds from, WallSeconds to, QIODevice& out);

// A CSV field in double quotes, a quote inside doubled (RFC 4180), in UTF-8.
QByteArray quotedCsvField(const QString& text);
