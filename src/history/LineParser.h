#pragma once

#include "datafile/DataFileFormat.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// One data-file line read back.
struct DataLine
{
    int secondOfDay; // 0..86399
    float temp;      // HistorySeries::kFailed for a failed reading
    float lo;
    float hi;
};

// Reads data-file lines ("09:05:03,23.3,-55.0,125.0") written in the given time format, and in the forms
// other desktops write the same time in: an hour, minute or second of one digit or two ("9:05:03",
// "09:05:03", "9:5:3"), ":" between them whatever the format's separator, and a 12-hour time with its
// AM or PM (the locale's or the English marker) whatever the format. A time without its seconds, or a
// 12-hour hour outside 1..12, is not read: it could mean more than one time. The format is taken apart
// once, so a line costs a few comparisons and no allocation: a month of lines is millions.
class LineParser
{
public:
    explicit LineParser(const DataFileFormats& formats);

    // The line without its line end; nothing when it cannot be read (a damaged or cut line, a time or
    // number that is not one).
    std::optional<DataLine> parse(std::string_view line) const;
    // The second of the day of a time text; nothing when it is not one.
    std::optional<int> parseTime(std::string_view text) const;

private:
    enum class Kind { Hour, Minute, Second, Millis, Literal };
    struct Field
    {
        Kind kind;
        QByteArray text; // a literal's UTF-8
    };
    using Fields = std::vector<Field>;
    struct Marker
    {
        QByteArray text;
        bool pm;
    };

    // The format's fields without its AM/PM marker (and the blank beside it); nothing when the format has
    // a field they do not cover (a time zone, a letter QLocale reads in its own way).
    static std::optional<Fields> compile(const QString& format);
    // Takes an AM or PM marker off the front or the end of the time: whether it was PM, nothing without one.
    std::optional<bool> takeMarker(std::string_view& time) const;
    static std::optional<int> readFields(const Fields& fields, std::string_view text, bool twelveHour);

    std::vector<Fields> m_forms; // the format's own, then the common "H:m:s"
    std::vector<Marker> m_markers;
    bool m_compiled = false; // the format has only the fields above
    QLocale m_locale;
    QString m_format;
};
