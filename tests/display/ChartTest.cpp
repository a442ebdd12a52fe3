#include "display/Chart.h"
#include "PixelTest.h"
#include "core/ChartGeometry.h"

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

// The history with its `count` newest readings replaced by T, and its statistics kept.
HistoryGroup withNewest(HistoryGroup h, int count, double T)
{
    for (int k = 0; k < count; ++k)
        h.Samples[k].T = T;
    h.TMax = h.TMin = h.Samples[0].T;
    for (int k = 1; k < h.SampleCount; ++k) {
        h.TMax = std::max(h.TMax, h.Samples[k].T);
        h.TMin = std::min(h.TMin, h.Samples[k].T);
    }
    return h;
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
                if (pixelAt(image, x, y) != Colors::kButtonFace)
                    right = std::max(right, x);
        EXPECT_GE(right, 23) << "label " << i;
        EXPECT_LE(right, 27) << "label " << i;
    }
}

TEST(Chart, ValuesBeyondTheRangeSitOnRows5And212UnderTheFrame)
{
    const struct
    {
        const char* what;
        HistoryGroup history;
        ChartOptions options;
        int x, row;
    } cases[] = {
        // Manual range 10..30, readings of 35: row 5, which the 1-pixel frame paints over.
        {"above", history(3, 35.0, 15.0, 25.0), options(true, false, 10.0, 30.0), 45, 5},
        // Auto-scaled with TMin -60: lo is -55 and the two newest readings lie on row 212.
        {"below", withNewest(history(4, 20.0), 2, -60.0), options(true, true), 51, 212},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = drawChart(c.history, c.options);
        EXPECT_EQ(pixelAt(image, c.x, c.row - 1), kTemp);
        EXPECT_EQ(pixelAt(image, c.x, c.row), Colors::kButtonFace);
        EXPECT_EQ(pixelAt(image, c.x, c.row + 1), kTemp);
    }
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
            EXPECT_EQ(pixelAt(image, x, 30), Colors::kSilver) << c.count << "/" << c.phase << " x " << x;
            EXPECT_EQ(pixelAt(image, x + 1, 30), Colors::kBlack) << c.count << "/" << c.phase << " x " << x;
        }
    }
}

TEST(Chart, NoCurveBelowTwoReadingsAndAOnePixelFrame)
{
    for (int n : {0, 1}) {
        const QImage image = drawChart(history(n, 20.0), options(false));
        EXPECT_FALSE(anyPixel(image, kTemp)) << n;
        EXPECT_EQ(pixelAt(image, 300, 5), Colors::kButtonFace) << n;
        EXPECT_EQ(pixelAt(image, 300, 6), Colors::kBlack) << n;
        EXPECT_EQ(pixelAt(image, 300, 211), Colors::kBlack) << n;
        EXPECT_EQ(pixelAt(image, 40, 30), Colors::kSilver) << n; // the grid line at the left edge
    }
}

TEST(Chart, EachCurveSpansItsReadingsWithTheEndPointLeftOut)
{
    const struct
    {
        int count, phase;
        // The first and last column each curve covers at its row.
        int tempFirst, tempLast, limitFirst, limitLast;
    } cases[] = {
        // Two readings make one segment per curve, from x 44 towards x 40 with its end point left
        // out: the limits cover 41..44 and the 3-pixel-wide temperature one more on each side.
        {2, 0, 42, 45, 41, 44},
        // A full history spans x 40 to 596.
        {140, 5, 42, 597, 41, 596},
    };
    const ChartGeometry::Range range{-55.0, 125.0};
    const int yT = ChartGeometry::tempToY(20.0, range);
    const int yLo = ChartGeometry::tempToY(10.0, range);
    const int yHi = ChartGeometry::tempToY(30.0, range);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const QImage image = drawChart(history(c.count, 20.0, 10.0, 30.0, c.phase), options(true));
        EXPECT_NE(pixelAt(image, c.tempFirst - 1, yT), kTemp);
        EXPECT_EQ(pixelAt(image, c.tempFirst, yT), kTemp);
        EXPECT_EQ(pixelAt(image, c.tempLast, yT), kTemp);
        EXPECT_NE(pixelAt(image, c.tempLast + 1, yT), kTemp);
        for (auto [y, color] : {std::pair{yLo, kLower}, std::pair{yHi, kUpper}}) {
            EXPECT_NE(pixelAt(image, c.limitFirst - 1, y), color);
            EXPECT_EQ(pixelAt(image, c.limitFirst, y), color);
            EXPECT_EQ(pixelAt(image, c.limitLast, y), color);
            EXPECT_NE(pixelAt(image, c.limitLast + 1, y), color);
            EXPECT_NE(pixelAt(image, c.limitLast, y + 1), color); // 1 pixel wide
        }
    }
}

TEST(Chart, FrameIsThreePixelsWideWithoutControlT)
{
    const QImage unwatched = drawChart(history(5, 20.0), options(false));
    for (int y : {4, 5, 6, 211, 212, 213})
        EXPECT_EQ(pixelAt(unwatched, 300, y), Colors::kButtonFace) << y;
    EXPECT_EQ(pixelAt(unwatched, 40, 30), Colors::kButtonFace);
    EXPECT_EQ(pixelAt(unwatched, 599, 30), Colors::kBlack);
    EXPECT_EQ(pixelAt(unwatched, 300, 7), Colors::kBlack);

    // With the limits drawn last the frame is 1 pixel wide and the plot area keeps its edge.
    const QImage watched = drawChart(history(5, 20.0), options(true));
    EXPECT_EQ(pixelAt(watched, 300, 5), Colors::kButtonFace);
    EXPECT_EQ(pixelAt(watched, 300, 6), Colors::kBlack);
    EXPECT_EQ(pixelAt(watched, 300, 211), Colors::kBlack);
    EXPECT_EQ(pixelAt(watched, 40, 30), Colors::kSilver);
}

TEST(Chart, OverlaysLieUnderTheShownCurveOnItsTimeAxis)
{
    constexpr TColor kOther = 0x00C000;
    const ChartGeometry::Range range{-55.0, 125.0};
    ChartOptions o = options(false);
    // The shown sensor holds 10 readings of 20 °C; the other 30 readings of 40 °C, then 20 °C for the
    // newest 3 (where its curve runs under the shown one's).
    o.overlays.push_back({withNewest(history(30, 40.0), 3, 20.0), kOther});
    const QImage image = drawChart(history(10, 20.0), o);
    const int y40 = ChartGeometry::tempToY(40.0, range);
    const int y20 = ChartGeometry::tempToY(20.0, range);
    // Unbroken from x 40 to the shown one's newest reading at x 76, 2 pixels wide.
    for (int x = 41; x <= 60; ++x)
        EXPECT_EQ(pixelAt(image, x, y40), kOther) << x;
    // Its readings older than the shown one's oldest are left out: the curve starts where the shown
    // one does (x 40 for the oldest of ten) and ends at the shown one's newest (x 76).
    EXPECT_EQ(pixelAt(image, 44, y40), kOther);
    EXPECT_EQ(pixelAt(image, 44, y40 + 1), kOther); // 2 pixels wide
    EXPECT_NE(pixelAt(image, 44, y40 + 2), kOther);
    EXPECT_EQ(pixelAt(image, 60, y40), kOther);
    EXPECT_NE(pixelAt(image, 90, y40), kOther);
    EXPECT_NE(pixelAt(image, 300, y40), kOther);
    // Where both run the shown curve is on top.
    EXPECT_EQ(pixelAt(image, 74, y20), kTemp);
    // The frame is still the shown curve's 3 pixels.
    EXPECT_EQ(pixelAt(image, 300, 6), Colors::kButtonFace);

    // Without overlays the image is the one-sensor chart, pixel for pixel.
    ChartOptions none = options(false);
    const QImage alone = drawChart(history(10, 20.0), none);
    o.overlays.clear();
    EXPECT_EQ(drawChart(history(10, 20.0), o), alone);
}

TEST(Chart, AutoScaleFitsTheOverlaysAndTheFrameIgnoresThem)
{
    constexpr TColor kOther = 0x00C000;
    ChartOptions o = options(false, true);
    o.overlays.push_back({history(5, 30.0), kOther});
    // The range becomes 19.5..30.5: the shown curve near the bottom, the overlay near the top.
    const QImage image = drawChart(history(5, 20.0), o);
    const ChartGeometry::Range range{19.5, 30.5};
    EXPECT_EQ(pixelAt(image, 50, ChartGeometry::tempToY(20.0, range)), kTemp);
    EXPECT_EQ(pixelAt(image, 50, ChartGeometry::tempToY(30.0, range)), kOther);

    // The shown sensor without two readings draws no curve: the frame keeps its 1 pixel although an
    // overlay's curve was drawn last, and the overlay lies on its own axis.
    const QImage empty = drawChart(history(0, 20.0), o);
    EXPECT_EQ(pixelAt(empty, 300, 6), Colors::kBlack);
    EXPECT_EQ(pixelAt(empty, 50, ChartGeometry::tempToY(30.0, ChartGeometry::Range{29.5, 30.5})), kOther);
}
TEST(Chart, FahrenheitChangesTheLabelsOnly)
{
    // The same readings and range: the curves and the grid are the °C chart's, only the labels' column
    // differs (each label right-aligned as before).
    ChartOptions f = options(false, true);
    f.units = TempUnit::Fahrenheit;
    const QImage celsius = drawChart(history(10, 20.0), options(false, true));
    const QImage fahrenheit = drawChart(history(10, 20.0), f);
    bool labelsDiffer = false;
    for (int y = 0; y < celsius.height(); ++y)
        for (int x = 0; x < celsius.width(); ++x) {
            if (x < 28) {
                labelsDiffer |= celsius.pixel(x, y) != fahrenheit.pixel(x, y);
            } else {
                ASSERT_EQ(celsius.pixel(x, y), fahrenheit.pixel(x, y)) << x << "," << y;
            }
        }
    EXPECT_TRUE(labelsDiffer);
    EXPECT_EQ(drawChart(history(10, 20.0), options(false, true)), celsius);
}

TEST(Chart, DrawnStripByStripItIsTheWholeChart)
{
    // The window draws its chart through a strip of a few rows; whatever the strip's height, the strips
    // put together are the chart drawn at once: labels cut by a strip's edge, wide pens, the frame and
    // values beyond the range included.
    HistoryGroup scrolled = withNewest(history(140, 20.0, 15.0, 25.0, 37), 20, 140.0);
    ChartOptions withOverlay = options(true, true);
    withOverlay.overlays.push_back({history(60, 5.0), 0x00AA00});
    const struct
    {
        const char* what;
        ChartContent content;
    } charts[] = {
        {"nothing held", {history(0, 20.0), options(false)}},
        {"a full, scrolled history with limits and values beyond the range", {scrolled, options(true)}},
        {"auto-scaled with an overlay", {history(30, 21.0), withOverlay}},
    };
    for (const auto& c : charts) {
        const QImage whole = drawChart(c.content.history, c.content.options);
        for (int rows : {1, 7, 32, 218}) {
            QImage stitched(whole.size(), QImage::Format_RGB32);
            QImage strip(whole.width(), rows, QImage::Format_RGB32);
            for (int top = 0; top < whole.height(); top += rows) {
                drawChartRows(strip, top, c.content);
                for (int y = top; y < std::min(top + rows, whole.height()); ++y)
                    std::copy_n(strip.constScanLine(y - top), whole.bytesPerLine(), stitched.scanLine(y));
            }
            EXPECT_EQ(stitched, whole) << c.what << ", strips of " << rows << " rows";
        }
    }
}
