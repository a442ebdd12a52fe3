#include "history/Decimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {
// A random walk with spikes, failures and pauses in the logging: readings of every kind.
HistorySeries randomSeries(std::mt19937& rng, std::size_t count)
{
    HistorySeries series;
    std::uniform_int_distribution<int> step(0, 3);
    std::uniform_real_distribution<float> walk(-0.5f, 0.5f);
    std::uniform_int_distribution<int> event(0, 999);
    WallSeconds t = 1'000'000;
    float temp = 20.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const int e = event(rng);
        t += e < 3 ? 3600 : step(rng); // now and then an hour without logging
        temp += walk(rng);
        float value = temp;
        if (e >= 3 && e < 8)
            value = HistorySeries::kFailed;
        else if (e >= 8 && e < 10)
            value = temp + (e == 8 ? 40.0f : -40.0f); // a spike of one reading
        series.append(t, value, -55.0f, 125.0f);
    }
    return series;
}

// Every reading lands in the column floor((t - from) * count / (to - from)); each column must show that
// column's lowest and highest reading and its failures, whatever the zoom.
TEST(DecimatorTest, KeepsTheLowestAndHighestReadingOfEveryColumn)
{
    std::mt19937 rng(36);
    for (int round = 0; round < 200; ++round) {
        const HistorySeries series = randomSeries(rng, 2000);
        const WallSeconds first = series.timeAt(0);
        const WallSeconds last = series.timeAt(series.size() - 1);
        std::uniform_int_distribution<WallSeconds> at(first - 100, last + 100);
        WallSeconds from = at(rng);
        WallSeconds to = at(rng);
        if (from > to)
            std::swap(from, to);
        to += 1;
        const int count = std::uniform_int_distribution<int>(1, 700)(rng);
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " from " << from << " to " << to << " columns " << count);

        std::vector<Column> expected(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < series.size(); ++i) {
            const WallSeconds t = series.timeAt(i);
            if (t < from || t >= to)
                continue;
            Column& c = expected[static_cast<std::size_t>((t - from) * count / (to - from))];
            const float v = series.temps[i];
            if (HistorySeries::isFailed(v)) {
                c.failure = true;
                continue;
            }
            c.lowest = c.any ? std::min(c.lowest, v) : v;
            c.highest = c.any ? std::max(c.highest, v) : v;
            c.any = true;
        }

        const std::vector<Column> columns = decimate(series, from, to, count);
        ASSERT_EQ(columns.size(), expected.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            ASSERT_EQ(columns[c].any, expected[c].any) << c;
            ASSERT_EQ(columns[c].failure, expected[c].failure) << c;
            if (expected[c].any) {
                ASSERT_EQ(columns[c].lowest, expected[c].lowest) << c;
                ASSERT_EQ(columns[c].highest, expected[c].highest) << c;
            }
        }
    }
}

TEST(DecimatorTest, BreaksTheCurveAtFailuresAndPausesOnly)
{
    HistorySeries series;
    const float f = HistorySeries::kFailed;
    const std::pair<WallSeconds, float> readings[] = {{0, 1.0f},  {10, 2.0f}, {20, f},
                                                      {30, 3.0f}, {40, 4.0f}, {40 + kLongestJoin + 1, 5.0f}};
    for (const auto& [t, v] : readings)
        series.append(t, v, 0, 0);
    // One column per ten seconds: columns 0, 1, 3, 4 and the last hold a reading.
    const WallSeconds end = 40 + kLongestJoin + 1;
    const std::vector<Column> columns = decimate(series, 0, end + 1, static_cast<int>(end + 1));
    EXPECT_FALSE(columns[0].joinsPrevious);
    EXPECT_TRUE(columns[10].joinsPrevious);
    EXPECT_TRUE(columns[20].failure);
    EXPECT_FALSE(columns[30].joinsPrevious); // after the failure
    EXPECT_TRUE(columns[40].joinsPrevious);
    EXPECT_FALSE(columns[static_cast<std::size_t>(end)].joinsPrevious); // after the pause
}
} // namespace
