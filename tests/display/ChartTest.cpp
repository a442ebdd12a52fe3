#include "Chart.h"
#include "ChartGeometry.h"
#include "PixelTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
constexpr TColor kTemp = 0x0080FF;
constexpr TColor kLower = 0xFF0000;
constexpr TColor kUpper = 0x0000FF;

// A history of n readings (index 0 newest) with the statistics the measuring loop would keep.
HistoryGroup history(int n, double T, double LoL = 10.0, double HiL = 30.0, int phase = 0)
{
    HistoryGroup h;
    for (int k = 0; k < n; ++k)
        h.Samples[k] = Sample{T, LoL, HiL};
    h.SampleCount = static_cast<std::uint8_t>(n);
    h.Phase = static_cast<std::uint8_t>(phase);
    if (n > 0)
        h.TMax = h.TMin = T;
    return h;
}

void setStatistics(HistoryGroup& h)
{
    h.TMax = h.TMin = h.Samples[0].T;
    for (int k = 1; k < h.SampleCount; ++k) {
        h.TMax = std::max(h.TMax, h.Samples[k].T);
        h.TMin = std::min(h.TMin, h.Samples[k].T);
    }
}

ChartOptions options(bool controlT, bool autoScale = false, double LoT = -55.0, double HiT = 125.0)
{
    ChartOptions o;
    o.autoScale = autoScale;
    o.controlT = controlT;
    o.LoT = LoT;
    o.HiT = HiT;
    o.TempColor = kTemp;
    o.LPTColor = kLower;
    o.HPTColor = kUpper;
    return o;
}

bool anyPixel(const QImage& image, TColor color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixelAt(image, x, y) == color)
                return true;
    return false;
}
} // namespace

TEST(Chart, AutoScaledCurveOnRow108WithRightAlignedLabels)
{
    const QImage image = drawChart(history(10, 20.0), options(false, true));
    ASSERT_EQ(image.size(), QSize(600, 218));
    // Width 3, centred on row 108.
    for (int y = 107; y <= 109; ++y)
        EXPECT_EQ(pixelAt(image, 60, y), kTemp) << y;
    EXPECT_NE(pixelAt(image, 60, 106), kTemp);
    EXPECT_NE(pixelAt(image, 60, 110), kTemp);
    // Each label's ink ends at x 27, none between the labels and the ticks.
    for (int i = 0; i < 6; ++i) {
        int right = -1;
        for (int y = ChartGeometry::labelTop(i); y < ChartGeometry::labelTop(i) + 12; ++y)
            for (int x = 0; x < 33; ++x)
                if (pixelAt(image, x, y) != Colors::clBtnFace)
                    right = std::max(right, x);
        EXPECT_GE(right, 23) << "label " << i;
        EXPECT_LE(right, 27) << "label " << i;
    }
}

TEST(Chart, ValuesBeyondTheRangeSitOnRows5And212UnderTheFrame)
{
    // Manual range 10..30, readings of 35: row 5, which the 1-pixel frame paints over.
    const QImage above = drawChart(history(3, 35.0, 15.0, 25.0), options(true, false, 10.0, 30.0));
    EXPECT_EQ(pixelAt(above, 45, 4), kTemp);
    EXPECT_EQ(pixelAt(above, 45, 5), Colors::clBtnFace);
    EXPECT_EQ(pixelAt(above, 45, 6), kTemp);

    // Auto-scaled with TMin -60: lo is -55 and the two newest readings lie on row 212.
    HistoryGroup h = history(4, 20.0);
    h.Samples[0].T = h.Samples[1].T = -60.0;
    setStatistics(h);
    const QImage below = drawChart(h, options(true, true));
    EXPECT_EQ(pixelAt(below, 51, 211), kTemp);
    EXPECT_EQ(pixelAt(below, 51, 212), Colors::clBtnFace);
    EXPECT_EQ(pixelAt(below, 51, 213), kTemp);
}

TEST(Chart, VerticalGridFollowsPhaseFromN139)
{
    struct Case
    {
        int count, phase;
        int x[5];
    };
    const Case cases[] = {
        {138, 28, {151, 262, 373, 484, 40}},  // grid still
        {140, 28, {150, 261, 372, 483, 594}}, // Scroll 1
        {139, 10, {111, 222, 333, 444, 555}}, // Scroll 40
        {140, 0, {151, 262, 373, 484, 40}},   // after the wrap
    };
    for (const Case& c : cases) {
        // Readings low on the chart, away from row 30 where the lines are looked at.
        const QImage image = drawChart(history(c.count, -50.0, -55.0, -55.0, c.phase), options(true));
        for (int x : c.x) {
            EXPECT_EQ(pixelAt(image, x, 30), Colors::clSilver) << c.count << "/" << c.phase << " x " << x;
            EXPECT_EQ(pixelAt(image, x + 1, 30), Colors::clBlack) << c.count << "/" << c.phase << " x " << x;
        }
    }
}

TEST(Chart, NoCurveBelowTwoReadingsAndAOnePixelFrame)
{
    for (int n : {0, 1}) {
        const QImage image = drawChart(history(n, 20.0), options(false));
        EXPECT_FALSE(anyPixel(image, kTemp)) << n;
        EXPECT_EQ(pixelAt(image, 300, 5), Colors::clBtnFace) << n;
        EXPECT_EQ(pixelAt(image, 300, 6), Colors::clBlack) << n;
        EXPECT_EQ(pixelAt(image, 300, 211), Colors::clBlack) << n;
        EXPECT_EQ(pixelAt(image, 40, 30), Colors::clSilver) << n; // the grid line at the left edge
    }
}

TEST(Chart, TwoReadingsMakeOneSegmentPerCurve)
{
    const QImage image = drawChart(history(2, 20.0, 10.0, 30.0), options(true));
    const ChartGeometry::Range range{-55.0, 125.0};
    const int yT = ChartGeometry::tempToY(20.0, range);
    const int yLo = ChartGeometry::tempToY(10.0, range);
    const int yHi = ChartGeometry::tempToY(30.0, range);
    // Temperature: from x 44 to x 42, end point left out, 3 pixels wide.
    EXPECT_NE(pixelAt(image, 41, yT), kTemp);
    EXPECT_EQ(pixelAt(image, 42, yT), kTemp);
    EXPECT_EQ(pixelAt(image, 45, yT), kTemp);
    EXPECT_NE(pixelAt(image, 46, yT), kTemp);
    // Limits: from x 44 to x 40, end point left out.
    for (auto [y, color] : {std::pair{yLo, kLower}, std::pair{yHi, kUpper}}) {
        EXPECT_NE(pixelAt(image, 40, y), color);
        EXPECT_EQ(pixelAt(image, 41, y), color);
        EXPECT_EQ(pixelAt(image, 44, y), color);
        EXPECT_NE(pixelAt(image, 45, y), color);
        EXPECT_NE(pixelAt(image, 44, y + 1), color); // 1 pixel wide
    }
}

TEST(Chart, FullHistorySpansX40To596)
{
    const QImage image = drawChart(history(140, 20.0, 10.0, 30.0, 5), options(true));
    const ChartGeometry::Range range{-55.0, 125.0};
    const int yT = ChartGeometry::tempToY(20.0, range);
    const int yLo = ChartGeometry::tempToY(10.0, range);
    EXPECT_NE(pixelAt(image, 40, yLo), kLower);
    EXPECT_EQ(pixelAt(image, 41, yLo), kLower);
    EXPECT_EQ(pixelAt(image, 596, yLo), kLower);
    EXPECT_NE(pixelAt(image, 597, yLo), kLower);
    EXPECT_NE(pixelAt(image, 41, yT), kTemp);
    EXPECT_EQ(pixelAt(image, 42, yT), kTemp);
    EXPECT_EQ(pixelAt(image, 597, yT), kTemp);
    EXPECT_NE(pixelAt(image, 598, yT), kTemp);
}

TEST(Chart, FrameIsThreePixelsWideWithoutControlT)
{
    const QImage unwatched = drawChart(history(5, 20.0), options(false));
    for (int y : {4, 5, 6, 211, 212, 213})
        EXPECT_EQ(pixelAt(unwatched, 300, y), Colors::clBtnFace) << y;
    EXPECT_EQ(pixelAt(unwatched, 40, 30), Colors::clBtnFace);
    EXPECT_EQ(pixelAt(unwatched, 599, 30), Colors::clBlack);
    EXPECT_EQ(pixelAt(unwatched, 300, 7), Colors::clBlack);

    // With the limits drawn last the frame is 1 pixel wide and the plot area keeps its edge.
    const QImage watched = drawChart(history(5, 20.0), options(true));
    EXPECT_EQ(pixelAt(watched, 300, 5), Colors::clBtnFace);
    EXPECT_EQ(pixelAt(watched, 300, 6), Colors::clBlack);
    EXPECT_EQ(pixelAt(watched, 300, 211), Colors::clBlack);
    EXPECT_EQ(pixelAt(watched, 40, 30), Colors::clSilver);
}
