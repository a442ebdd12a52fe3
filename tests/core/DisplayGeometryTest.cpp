/*
 * Checks the pixel arithmetic of the chart and the thermometer against rows and columns worked out
 * beforehand. A Range from chartRange, or one given directly, feeds labelValue and tempToY, while
 * the offset from gridScroll feeds gridLineX. The tests share no state, so their order does not
 * matter.
 */
#include "core/ChartGeometry.h"
#include "core/FormatTemp.h"
#include "core/ThermometerGeometry.h"

#include <gtest/gtest.h>

using namespace ChartGeometry;

TEST(ChartGeometry, AutoScaleAroundTwentyDegrees)
{
    // Auto scale leaves half a degree on each side of the readings; the last two arguments, the
    // manual limits, must have no effect here.
    const Range r = chartRange(true, 20.0, 20.0, -55.0, 125.0);
    EXPECT_EQ(r.lo, 19.5);
    EXPECT_EQ(r.hi, 20.5);
    const char* labels[] = {"20.5", "20.3", "20.1", "19.9", "19.7", "19.5"};
    for (int i = 0; i < kLabelCount; ++i)
        EXPECT_EQ(formatTemp(labelValue(i, r)).toStdString(), labels[i]) << i;
    // 211 - 102.5 = 108.5: the half goes to the even row.
    EXPECT_EQ(tempToY(20.0, r), 108);
}

TEST(ChartGeometry, RangeCutToTheSensorAndNeverEmpty)
{
    struct Case
    {
        bool autoScale;
        double TMin, TMax, LoT, HiT;
        double lo, hi;
    };
    // The margin comes before the cut: -60 and 30 widen to -60.5 and 30.5, then the low end is
    // raised to -55. For 130 and 140 the cut would leave 129.5 to 125, hence the one-degree
    // fallback.
    const Case cases[] = {
        {true, -60.0, 30.0, 0, 0, -55.0, 30.5},        // cut below
        {true, 10.0, 130.0, 0, 0, 9.5, 125.0},         // cut above
        {false, -60.0, 130.0, 10.0, 30.0, 10.0, 30.0}, // manual range ignores the readings
        // Every reading beyond one end: one degree around that end instead of a span <= 0.
        {true, 125.5, 125.5, 0, 0, 124.5, 125.5},
        {true, 130.0, 140.0, 0, 0, 124.5, 125.5},
        {true, -70.0, -55.5, 0, 0, -55.5, -54.5},
        {false, 0, 0, 20.0, 20.0, 19.5, 20.5},
    };
    for (const Case& c : cases) {
        const Range r = chartRange(c.autoScale, c.TMin, c.TMax, c.LoT, c.HiT);
        EXPECT_EQ(r.lo, c.lo) << c.TMin << " " << c.TMax;
        EXPECT_EQ(r.hi, c.hi) << c.TMin << " " << c.TMax;
    }
}

TEST(ChartGeometry, ValuesBeyondTheRangeLandOnTheFrameRows)
{
    // 205 rows cover 20 degrees, from 211 up to 6. Readings outside stop one row further, at 5 or
    // 212.
    const Range manual{10.0, 30.0};
    EXPECT_EQ(tempToY(10.0, manual), 211);
    EXPECT_EQ(tempToY(30.0, manual), 6);
    EXPECT_EQ(tempToY(35.0, manual), 5);
    // No int can hold a row computed from 1e300, so the limit has to apply before the conversion.
    EXPECT_EQ(tempToY(1e300, manual), 5);
    EXPECT_EQ(tempToY(-1e300, manual), 212);
    const Range autoRange = chartRange(true, -60.0, 20.0, 0, 0);
    EXPECT_EQ(tempToY(-60.0, autoRange), 212);
    // The collapsed range still maps without dividing by zero.
    EXPECT_EQ(tempToY(130.0, chartRange(true, 130.0, 130.0, 0, 0)), 5);
}

TEST(ChartGeometry, LabelsFallOnTheirTicks)
{
    const Range r{-55.0, 125.0};
    // The 180 degrees split into five steps of 36, each 41 rows, so no rounding can hide a shift.
    for (int i = 0; i < kLabelCount; ++i)
        EXPECT_EQ(tempToY(labelValue(i, r), r), tickRow(i)) << i;
}

TEST(ChartGeometry, GridScrollsWithPhaseOnceTheHistoryIsFull)
{
    struct Case
    {
        int count, phase;
        int x[5];
    };
    // Once 139 points are held, the offset is four pixels per phase step, modulo the 111-pixel
    // grid spacing. At offset 0 the fifth line stands at 40, not 595.
    const Case cases[] = {
        {0, 0, {151, 262, 373, 484, 40}},
        {138, 77, {151, 262, 373, 484, 40}}, // not yet full: Phase is ignored
        {139, 1, {147, 258, 369, 480, 591}},
        {140, 27, {151 - 108, 262 - 108, 373 - 108, 484 - 108, 595 - 108}},
        {140, 28, {150, 261, 372, 483, 594}},  // 112 mod 111 = 1
        {140, 139, {150, 261, 372, 483, 594}}, // 556 mod 111 = 1
        {140, 0, {151, 262, 373, 484, 40}},    // Phase wrapped: one pixel, not four
    };
    for (const Case& c : cases) {
        const int scroll = gridScroll(c.count, c.phase);
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(gridLineX(i, scroll), c.x[i - 1]) << c.count << "/" << c.phase << " line " << i;
    }
}

TEST(ThermometerGeometry, ColumnEndRow)
{
    struct Case
    {
        double T;
        int row;
    };
    // Rows are rounded before the top offset of 7 is added: 35.0 gives 70 + 7 = 77, whereas
    // rounding 77.5 would give 78.
    const Case cases[] = {
        {130.0, 7},   {125.0, 7},   {25.0, 85},
        {0.0, 105},   {-55.0, 148}, {35.0, 77}, // 70.5 rows: the half goes to the even neighbour
        {-56.0, 149}, {-70.0, 160},             // no clamp below
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThermometerGeometry::columnTop(c.T), c.row) << c.T;
}
