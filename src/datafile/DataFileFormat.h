#pragma once

#include "core/DataLineWriter.h"
#include "core/RomCodeText.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

// The user's formats that shape the data file: the short date (for the daily file name) and the
// time of day (for the first field of each line), with the locale that fills them in.
struct DataFileFormats
{
    QLocale locale;
    QString shortDate; // QLocale date format, e.g. "dd.MM.yyyy"
    QString time;      // QLocale time format without a time zone, e.g. "H:mm:ss"

    // The formats of the user's own locale.
    static DataFileFormats system();
};

// How many of a file's last bytes are searched for an end-of-file mark before appending.
inline constexpr qint64 kCtrlZSearchBytes = 128;
inline constexpr char kCtrlZ = '\x1A';

// The daily file's name without folder and extension: the date in the given format with every
// character that is not a letter or a digit replaced by "-", so that any format gives a usable
// name ("14.12.2015" and "14/12/2015" both give "14-12-2015").
QString dataFileDateName(const QLocale& locale, const QDate& date, const QString& shortDateFormat);

// The folder of the daily files inside the program's data folder (ProgramState::DataDir); both end with "/".
QString dailyFolder(const QString& dataDir);

// Where the daily file of `day` lives in the folder of the daily files: named by dataFileDateName in these
// formats, with the extension ".csv". The logging writes it there and the history reads it from there.
QString dailyFilePath(const QString& folder, const DataFileFormats& formats, const QDate& day);

// The folder of `sensor`'s daily files (empty for a ROM code that isRomCodeText refuses): the primary's
// is dailyFolder's, so a one-sensor program's files stay where they always were; every other sensor's is a
// folder named by its ROM code inside it ("…/DATA/28FF0A1B2C3D4E5F/"), holding the same daily names.
QString sensorDailyFolder(const QString& dataDir, const LineSensor& sensor);

// The file of `sensor` when the user has chosen a file of their own (empty for a ROM code isRomCodeText
// refuses): the primary's is that file; every other sensor's lies beside it, the ROM code joined to its
// name before the extension ("/home/u/t.csv" gives "/home/u/t-28FF0A1B2C3D4E5F.csv", "/home/u/log" gives
// "/home/u/log-28FF0A1B2C3D4E5F"), each with its own day index (DayIndex.h).
QString userSensorFilePath(const QString& userFile, const LineSensor& sensor);

// One piece of a QLocale time format as QLocale takes it apart: a field (a run of one of the letters
// h H m s z t, or the AM/PM marker "A", "a", "AP", "ap"), quoted text ("'h'" is the letter itself, "''" a
// quote), or any other single character, which stands for itself.
struct TimeFormatPiece
{
    QChar letter;        // the field's letter ('A' or 'a' for the marker); QChar() for text
    qsizetype count = 0; // how many times the letter stands (the marker: 1)
    QString text;        // text's characters, quotes resolved
    QString source;      // the piece as the format has it
};
std::vector<TimeFormatPiece> splitTimeFormat(const QString& format);

// A time format with its time-zone fields (and the blanks or brackets around them) removed:
// "HH:mm:ss t" gives "HH:mm:ss", "H:mm:ss (t)" gives "H:mm:ss", "t HH:mm:ss" gives "HH:mm:ss".
QString timeFormatWithoutZone(const QString& format);

// A number as the data files have it (the temperature and the limits): core/FormatTemp's one decimal,
// "." whatever the locale ("20.0", "-0.5"). Appended to `out`; fast for a value that is a whole number of
// tenths give or take a float's error, which is what every number read back from a data file is.
void appendDataNumber(QByteArray& out, double value);

// One data-file line in UTF-8: time text, reading, lower and upper limit, separated by "," and
// ended by CR LF; no field is quoted.
QByteArray formatDataLine(const QString& timeText, double t, double lo, double hi);

// Where to cut a file before appending, given its last bytes (at most kCtrlZSearchBytes) that start
// at tailStart: the offset of the first Ctrl+Z among them, or nothing when there is none.
std::optional<qint64> ctrlZCutOffset(const QByteArray& tail, qint64 tailStart);
