#include "history/ShownSpan.h"
#include "history/TimeAxis.h"

#include <gtest/gtest.h>

namespace {
class ShownSpanTest : public ::testing::Test
{
protected:
    ShownSpanTest() { span.setWhole(0, kSecondsPerDay); }
    ShownSpan span;
};

TEST_F(ShownSpanTest, ZoomKeepsThePointUnderThePointerInItsPlace)
{
    span.zoom(6 * kSecondsPerHour, 0.5);
    EXPECT_EQ(span.from(), 3 * kSecondsPerHour);
    EXPECT_EQ(span.to(), 15 * kSecondsPerHour);
    span.zoom(6 * kSecondsPerHour, 1e-9); // no narrower than the shortest span
    EXPECT_EQ(span.to() - span.from(), ShownSpan::kShortest);
    span.zoom(0, 1e9); // no wider than the whole
    EXPECT_TRUE(span.showsWhole());
}

TEST_F(ShownSpanTest, PanStopsAtTheEndsOfTheWholeSpan)
{
    span.show(kSecondsPerHour, 2 * kSecondsPerHour);
    span.pan(-3 * kSecondsPerHour);
    EXPECT_EQ(span.from(), 0);
    EXPECT_EQ(span.to(), kSecondsPerHour);
    span.pan(kSecondsPerDay);
    EXPECT_EQ(span.to(), kSecondsPerDay);
    span.reset();
    EXPECT_TRUE(span.showsWhole());
}

// The axis takes the finest step that leaves its labels room, at whole hours and days.
struct AxisCase
{
    WallSeconds span;
    WallSeconds step;
};
const AxisCase kAxisCases[] = {
    {kSecondsPerHour, 10 * kSecondsPerMinute}, // 600 px, 80 px apart: every 480 s at least
    {12 * kSecondsPerHour, 2 * kSecondsPerHour},
    {kSecondsPerDay, 6 * kSecondsPerHour}, // 3 h would be 75 px apart
    {7 * kSecondsPerDay, kSecondsPerDay},
    {31 * kSecondsPerDay, 7 * kSecondsPerDay},
};

TEST(TimeAxisTest, StepsAdaptToTheSpan)
{
    for (const AxisCase& c : kAxisCases)
        EXPECT_EQ(tickStep(0, c.span, 600, 80), c.step) << c.span;
}

TEST(TimeAxisTest, MarksTheBeginningOfADayWithItsDateInTheLocalesFormatWithoutTheYear)
{
    const WallSeconds day = wallSeconds(QDate(2026, 12, 15));
    const std::vector<TimeTick> ticks = timeTicks(day - 4 * kSecondsPerHour, day + 5 * kSecondsPerHour, 900,
                                                  80, QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(ticks.size(), 9u);
    EXPECT_EQ(ticks[0].label, QStringLiteral("20:00"));
    EXPECT_EQ(ticks[4].at, day);
    EXPECT_EQ(ticks[4].label, QStringLiteral("15.12"));
}
} // namespace
