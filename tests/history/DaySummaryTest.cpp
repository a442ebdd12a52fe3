#include "history/DaySummary.h"
#include "history/Decimator.h"

#include <gtest/gtest.h>

namespace {
const QDate kDay(2026, 12, 15);

TEST(DaySummaryTest, GivesEachDayItsFigures)
{
    HistorySeries s;
    const WallSeconds d0 = wallSeconds(kDay);
    // Day one: 10, 30 (above 25 for the 60 s until the next reading), 20, a failure.
    s.append(d0 + 100, 10.0f, 0.0f, 25.0f);
    s.append(d0 + 110, 30.0f, 0.0f, 25.0f);
    s.append(d0 + 170, 20.0f, 0.0f, 25.0f);
    s.append(d0 + 180, HistorySeries::kFailed, 0.0f, 25.0f);
    // Outside until midnight only counts for the first day; the range then changes and takes the reading in.
    s.append(d0 + kSecondsPerDay - 30, 40.0f, 0.0f, 25.0f);
    s.append(d0 + kSecondsPerDay + 30, 41.0f, 0.0f, 50.0f);
    // Outside, but the next reading comes after a pause in the logging: no time is counted.
    s.append(d0 + kSecondsPerDay + 40, 60.0f, 0.0f, 50.0f);
    s.append(d0 + kSecondsPerDay + 40 + kLongestJoin + 1, 45.0f, 0.0f, 50.0f);

    const std::vector<DaySummary> days = summarizeDays(s);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].day, kDay);
    EXPECT_EQ(days[0].readings, 4u);
    EXPECT_EQ(days[0].failures, 1u);
    EXPECT_FLOAT_EQ(days[0].lowest, 10.0f);
    EXPECT_FLOAT_EQ(days[0].highest, 40.0f);
    EXPECT_DOUBLE_EQ(days[0].average, 25.0);
    EXPECT_EQ(days[0].outside, 60 + 30);
    EXPECT_EQ(days[1].day, kDay.addDays(1));
    EXPECT_EQ(days[1].outside, 0);
    EXPECT_FLOAT_EQ(days[1].highest, 60.0f);
}
} // namespace
