#include "datafile/DataFileFormat.h"

#include "core/FormatTemp.h"

#include <QTime>

#include <gtest/gtest.h>

namespace {
struct DateCase
{
    const char* locale;
    const char* format;
    QDate date;
    const char* name;
};

TEST(DataFileDateName, EveryCharacterOtherThanLettersAndDigitsBecomesADash)
{
    const DateCase cases[] = {
        {"C", "dd.MM.yyyy", QDate(2015, 12, 14), "14-12-2015"},
        {"C", "dd/MM/yyyy", QDate(2015, 12, 14), "14-12-2015"},
        {"C", "d/M/yyyy", QDate(2016, 1, 5), "5-1-2016"},
        {"C", "M/d/yy", QDate(2016, 1, 5), "1-5-16"},
        {"C", "yyyy-MM-dd", QDate(2016, 1, 5), "2016-01-05"},
        {"C", "yy. M. d.", QDate(2016, 1, 5), "16--1--5-"},
        {"C", "d MMM yyyy", QDate(2016, 1, 5), "5-Jan-2016"},
        {"ru_RU", "d MMMM yyyy", QDate(2016, 1, 5), "5-января-2016"},
        {"bg_BG", "d.MM.yy 'г'.", QDate(2016, 1, 5), "5-01-16-г-"},
        {"C", "", QDate(2016, 1, 5), "2016-01-05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            dataFileDateName(QLocale(QString::fromLatin1(c.locale)), c.date, QString::fromUtf8(c.format)),
            QString::fromUtf8(c.name))
            << c.locale << " " << c.format;
}

TEST(DataFileTimeFormat, TimeZoneFieldsAreRemoved)
{
    const std::pair<const char*, const char*> cases[] = {
        {"H:mm:ss", "H:mm:ss"},
        {"HH:mm:ss t", "HH:mm:ss"},
        {"h:mm:ss AP t", "h:mm:ss AP"},
        {"H:mm:ss (t)", "H:mm:ss"},
        {"t HH:mm:ss", "HH:mm:ss"},
        {"HH:mm tttt ss", "HH:mm ss"},
        {"H:mm:ss 'ч'. t", "H:mm:ss 'ч'."},
        {"H:mm:ss 'at' t", "H:mm:ss 'at'"},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(timeFormatWithoutZone(QString::fromUtf8(format)), QString::fromUtf8(expected)) << format;
}

TEST(DataFileTimeFormat, LocalesLongTimeGivesTimeOfDayOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU", "09:05:03"}, {"en_US", "9:05:03 AM"}, {"de_DE", "09:05:03"},
        {"fa_IR", "۹:۰۵:۰۳"},  {"zh_CN", "09:05:03"},   {"C", "09:05:03"},
    };
    for (const auto& [name, expected] : cases) {
        const QLocale locale(QString::fromLatin1(name));
        const QString format = timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat));
        EXPECT_EQ(locale.toString(QTime(9, 5, 3), format), QString::fromUtf8(expected)) << name;
    }
}

TEST(DataFileLine, FieldsAndLineEndByteForByte)
{
    EXPECT_EQ(formatDataLine(QStringLiteral("9:05:03"), 23.25, -55.0, 125.0),
              QByteArray("9:05:03,23.3,-55.0,125.0\r\n"));
    // A failed reading before any valid one: the no-reading value and the empty record's limits.
    EXPECT_EQ(formatDataLine(QStringLiteral("23:59:59"), 1000.0, 0.0, 0.0),
              QByteArray("23:59:59,1000.0,0.0,0.0\r\n"));
    EXPECT_EQ(formatDataLine(QStringLiteral("9:05:03 ПП"), -0.04, -10.5, 30.0),
              QByteArray("9:05:03 \xD0\x9F\xD0\x9F,0.0,-10.5,30.0\r\n"));
}

// The numbers' quick way (for values that are whole tenths, as every number read back is) gives what
// formatTemp gives, at the halves, near zero and far out too.
TEST(DataFileLine, NumbersAreFormatTempsOneDecimal)
{
    const double values[] = {20.0,   23.3f, -23.3f, 1000.0,   0.0,      -0.0,  -0.04, 0.05,
                             -0.05,  23.25, 23.35,  23.4375,  -10.0625, 125.0, -55.0, 0.0999,
                             0.1001, 1e16,  -1e16,  12345.6f, 1e-9,     99.95, -99.95};
    for (const double v : values) {
        QByteArray out;
        appendDataNumber(out, v);
        EXPECT_EQ(QString::fromLatin1(out), formatTemp(v)) << v;
    }
}

TEST(DataFileCtrlZ, FirstMarkAmongTheLastBytesIsTheCut)
{
    EXPECT_EQ(ctrlZCutOffset(QByteArray("abc"), 0), std::nullopt);
    EXPECT_EQ(ctrlZCutOffset(QByteArray("ab\x1A"), 10), 12);
    EXPECT_EQ(ctrlZCutOffset(QByteArray("a\x1A"
                                        "b\x1A"),
                             100),
              101);
}
} // namespace
