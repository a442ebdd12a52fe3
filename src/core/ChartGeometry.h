#pragma once

#include "core/Types.h"

// Where everything of the chart lies in its 600 x 218 image, and the mapping of temperatures to rows.
// Pure functions; the chart composition in the application draws with them.
namespace ChartGeometry {

// The image and where the main window shows it.
inline constexpr int kWidth = 600;
inline constexpr int kHeight = 218;
inline constexpr int kOriginX = 17;
inline constexpr int kOriginY = 7;

// The plot area: x 40..599, y 6..211.
inline constexpr int kPlotLeft = 40;
inline constexpr int kPlotTop = 6;
inline constexpr int kPlotBottom = kHeight - 6; // first row below the plot area
inline constexpr int kPlotBottomRow = kPlotBottom - 1;
inline constexpr int kPlotHeight = kPlotBottomRow - kPlotTop; // 205: rows from hi to lo

// tempToY clamps values beyond the range to the rows just outside the plot area.
inline constexpr int kRowAbove = kPlotTop - 1;       // 5
inline constexpr int kRowBelow = kPlotBottomRow + 1; // 212

// Grid: the vertical lines repeat every kGridPeriod pixels, kCellWidth apart; the horizontal lines
// and the labels are kGridHeight apart.
inline constexpr int kGridPeriod = kWidth - 45;        // 555
inline constexpr int kCellWidth = kGridPeriod / 5;     // 111
inline constexpr int kGridHeight = (kHeight - 12) / 5; // 41
inline constexpr int kGridCount = 5;

// Labels: right edge at x 27, top at i x kGridHeight; ticks from x 33 up to (not including) x 38.
inline constexpr int kLabelRight = 27;
inline constexpr int kTickLeft = 33;
inline constexpr int kTickEnd = 38;
inline constexpr int kLabelCount = 6;

// Curves: four pixels per reading; the temperature curve's older end is moved 2 pixels right.
inline constexpr int kSampleStep = 4;
inline constexpr int kTempCurveOffset = 2;
inline constexpr int kTempCurveWidth = 3;
inline constexpr int kLimitCurveWidth = 1;
// Other sensors' curves drawn with the shown one's: thinner, so the shown one stays in front.
inline constexpr int kOverlayCurveWidth = 2;
// Scrolling follows Phase once the history is (almost) full.
inline constexpr int kScrollFromCount = 139;

// The frame drawn over the edge of the plot area: from (39, 5) around to (601, 212).
inline constexpr int kFrameLeft = kPlotLeft - 1;
inline constexpr int kFrameTop = kRowAbove;
inline constexpr int kFrameRight = kWidth + 1;
inline constexpr int kFrameBottom = kRowBelow;

// The value range shown: lo at the bottom row of the plot area, hi at its top row.
struct Range
{
    double lo;
    double hi;
};

// With auto-scaling the held readings plus half a degree either side, cut to the sensor's range;
// otherwise the range set by the editors. A span of zero or less (every reading beyond the sensor's
// range on one side) becomes one degree around the range's end value, so the mapping never divides
// by zero.
Range chartRange(bool autoScale, double TMin, double TMax, double LoT, double HiT);

// Pixel row of v: lo on row 211, hi on row 6, halves to even, values beyond the range on rows 5 and
// 212.
int tempToY(double v, const Range& range);

// Value of label i (0 at the top, 5 at the bottom).
double labelValue(int i, const Range& range);
// Row of tick mark i and top row of label i.
inline constexpr int tickRow(int i)
{
    return kPlotTop + i * kGridHeight;
}
inline constexpr int labelTop(int i)
{
    return i * kGridHeight;
}

// Leftward shift of the vertical grid: it follows Phase, four pixels per reading, from 139 held
// readings on.
int gridScroll(int sampleCount, int phase);
// x of vertical grid line i (1..5).
int gridLineX(int i, int scroll);
// Row of horizontal grid line i (1..4).
inline constexpr int gridLineY(int i)
{
    return kPlotTop + i * kGridHeight;
}

// x of the sample with history index s when sampleCount readings are held: the oldest at x 40.
inline constexpr int sampleX(int s, int sampleCount)
{
    return kPlotLeft + kSampleStep * (sampleCount - 1 - s);
}

} // namespace ChartGeometry
