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

// Where each sensor's file lives: the primary's where a one-sensor program's always was, every other
// sensor's in a folder of its ROM code (daily files) or beside the user's file (the user's own).
TEST(DataFilePlaces, EachSensorsFileByKindAndSensor)
{
    const QString dataDir = QStringLiteral("/home/u/.local/share/kp36/");
    const QString otherFolder = QStringLiteral("/home/u/.local/share/kp36/DATA/10A1B2C3D4E5F6A7/");
    const LineSensor primary{QStringLiteral("28FF0A1B2C3D4E5F"), true};
    const LineSensor other{QStringLiteral("10A1B2C3D4E5F6A7"), false};
    struct Case
    {
        const char* what;
        LineSensor sensor;
        QString userFile;
        QString daily; // sensorDailyFolder; empty: refused
        QString user;  // userSensorFilePath; empty: refused
    };
    const Case cases[] = {
        {"primary", primary, "/home/u/t.csv", "/home/u/.local/share/kp36/DATA/", "/home/u/t.csv"},
        {"demonstration", LineSensor{}, "/home/u/t.csv", "/home/u/.local/share/kp36/DATA/", "/home/u/t.csv"},
        {"other", other, "/home/u/t.csv", otherFolder, "/home/u/t-10A1B2C3D4E5F6A7.csv"},
        {"other, lower-case ROM code kept as given", LineSensor{QStringLiteral("10a1b2c3d4e5f6a7"), false},
         "/home/u/t.csv", "/home/u/.local/share/kp36/DATA/10a1b2c3d4e5f6a7/",
         "/home/u/t-10a1b2c3d4e5f6a7.csv"},
        {"other, user's file without extension", other, "/home/u/log", otherFolder,
         "/home/u/log-10A1B2C3D4E5F6A7"},
        {"other, a dot in a folder only", other, "/home/u.d/log", otherFolder,
         "/home/u.d/log-10A1B2C3D4E5F6A7"},
        {"other, hidden file", other, "/home/u/.log", otherFolder, "/home/u/.log-10A1B2C3D4E5F6A7"},
        {"other, two dots", other, "/home/u/t.2015.csv", otherFolder, "/home/u/t.2015-10A1B2C3D4E5F6A7.csv"},
        {"other without a ROM code", LineSensor{{}, false}, "/home/u/t.csv", {}, {}},
        {"other with a path for a ROM code",
         LineSensor{QStringLiteral("../../../etc/pw"), false},
         "/home/u/t.csv",
         {},
         {}},
        {"other with 16 characters not all hex",
         LineSensor{QStringLiteral("28FF0A1B2C3D4E/."), false},
         "/home/u/t.csv",
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sensorDailyFolder(dataDir, c.sensor), c.daily);
        EXPECT_EQ(userSensorFilePath(c.userFile, c.sensor), c.user);
    }
    // The day's name inside each folder is the one-sensor program's.
    EXPECT_EQ(dailyFilePath(otherFolder,
                            {QLocale::c(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("H:mm:ss")},
                            QDate(2015, 12, 14)),
              otherFolder + QStringLiteral("14-12-2015.csv"));
}
