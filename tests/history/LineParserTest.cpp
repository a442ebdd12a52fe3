// The time of a data line in each form a file can carry it in, under a 24-hour and a 12-hour desktop.
#include "HistoryFiles.h"

#include "history/LineParser.h"

#include <QTime>

#include <gtest/gtest.h>

namespace {
struct TimeCase
{
    const char* text;
    int second; // of the day; -1: not read
};

constexpr int at(int h, int m, int s)
{
    return h * 3600 + m * 60 + s;
}

const TimeCase kTimeCases[] = {
    {"09:05:03", at(9, 5, 3)},     // what a Russian or British desktop writes
    {"9:05:03", at(9, 5, 3)},      // an hour of one digit
    {"9:5:3", at(9, 5, 3)},        // every field of one digit
    {"9:05:03 AM", at(9, 5, 3)},   // a 12-hour clock
    {"9:05:03 pm", at(21, 5, 3)},  //
    {"9:05:03PM", at(21, 5, 3)},   // without the blank
    {"12:00:00 AM", at(0, 0, 0)},  // midnight
    {"12:00:00 PM", at(12, 0, 0)}, // noon
    {"23:59:59", at(23, 59, 59)},  //
    {"0:00:00", at(0, 0, 0)},      //
    {"21:05", -1},                 // without seconds: 21:05:00 or 0:21:05
    {"25:00:00", -1},              // no such hour
    {"9:60:00", -1},               //
    {"13:00:00 PM", -1},           // no such 12-hour hour
    {"0:30:00 AM", -1},            //
    {"009:05:03", -1},             // three digits
    {"9:05:03 XM", -1},            //
    {"", -1},                      //
};

TEST(LineParserTest, ReadsEachFormOfTheTimeAndSkipsWhatCouldMeanTwoTimes)
{
    const DataFileFormats desktops[] = {
        {QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("dd.MM.yyyy"),
         QStringLiteral("HH:mm:ss")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("M/d/yy"),
         QStringLiteral("h:mm:ss AP")},
        // A desktop with another separator still reads the common ":" form.
        {QLocale(QLocale::Finnish, QLocale::Finland), QStringLiteral("d.M.yyyy"), QStringLiteral("H.mm.ss")},
    };
    for (const DataFileFormats& formats : desktops) {
        SCOPED_TRACE(formats.time.toStdString());
        const LineParser parser(formats);
        for (const TimeCase& c : kTimeCases) {
            SCOPED_TRACE(c.text);
            const std::optional<int> second = parser.parseTime(c.text);
            EXPECT_EQ(second.value_or(-1), c.second);
        }
    }
    // The desktop's own form keeps being read: "9.05.03" under the Finnish one, Persian digits under the
    // Persian one.
    EXPECT_EQ(LineParser(desktops[2]).parseTime("9.05.03").value_or(-1), at(9, 5, 3));
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    const LineParser persianParser({persian, QStringLiteral("yyyy/M/d"), QStringLiteral("H:mm:ss")});
    EXPECT_EQ(
        persianParser.parseTime(persian.toString(QTime(9, 5, 3), QStringLiteral("H:mm:ss")).toStdString())
            .value_or(-1),
        at(9, 5, 3));
}
} // namespace
