#include "history/CsvExport.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {
// The numbers keep the data files' form: a whole value is "20.0" there, and so here.
TEST(CsvExportTest, WritesTheShownSpanWithIsoTimesAndTheDataFilesNumbers)
{
    HistorySeries s;
    const WallSeconds day = wallSeconds(QDate(2026, 12, 15));
    s.append(day - 1, 1.0f, -55.0f, 125.0f); // before the span
    s.append(day + 9 * kSecondsPerHour + 5 * kSecondsPerMinute + 3, 23.3f, -55.0f, 125.0f);
    s.append(day + 9 * kSecondsPerHour + 5 * kSecondsPerMinute + 4, HistorySeries::kFailed, -5.5f, 30.0f);
    s.append(day + 9 * kSecondsPerHour + 30 * kSecondsPerMinute, 20.0f, -5.5f, 30.0f);
    s.append(day + 10 * kSecondsPerHour, -0.5f, -5.5f, 30.0f); // at the span's end: not in it

    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_TRUE(writeCsv(s, day, day + 10 * kSecondsPerHour, out));
    EXPECT_EQ(out.data().toStdString(), "datetime,temperature,low_limit,high_limit\r\n"
                                        "2026-12-15T09:05:03,23.3,-55.0,125.0\r\n"
                                        "2026-12-15T09:05:04,,-5.5,30.0\r\n"
                                        "2026-12-15T09:30:00,20.0,-5.5,30.0\r\n");
}
} // namespace
