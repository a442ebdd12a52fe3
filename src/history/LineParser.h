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

// Reads data-file lines ("9:05:03,23.3,-55.0,125.0") written in the given time format. The format is
// taken apart once, so a line costs a few comparisons and no allocation: a month of lines is millions.
class LineParser
{
public:
    explicit LineParser(const DataFileFormats& formats);

    // The line without its line end; nothing when it cannot be read (a damaged or cut line, a time or
    // number that is not one).
    std::optional<DataLine> parse(std::string_view line) const;

private:
    enum class Kind { Hour24, Hour12, Minute, Second, Millis, AmPm, Literal };
    struct Field
    {
        Kind kind;
        int minDigits = 1; // "HH" wants two digits, "H" one or two
        int maxDigits = 2;
        QByteArray text; // a literal's UTF-8
    };

    std::optional<int> parseTime(std::string_view text) const;
    std::optional<int> parseCompiled(std::string_view text) const;

    std::vector<Field> m_fields;
    bool m_compiled = false; // the format has only the fields above
    QLocale m_locale;
    QString m_format;
    QByteArray m_am;
    QByteArray m_pm;
};
