#pragma once

// Where the parts of the history chart lie around its plot area, in pixels of the chart image.
namespace HistoryChartGeometry {

// The temperature labels ("-55.0" at 8 pt is some 30 pixels) right-aligned before their tick marks.
inline constexpr int kLabelGap = 4;
inline constexpr int kTickLength = 5;
inline constexpr int kLeftMargin = 36 + kTickLength + kLabelGap;
inline constexpr int kRightMargin = 12; // half a time label's room past the last mark
inline constexpr int kTopMargin = 8;    // half a temperature label above the top mark

// Under the plot: the failure marks, then the time axis's tick marks, then its labels (11 pixels).
inline constexpr int kFailureMarkHeight = 5;
inline constexpr int kAxisTop = kFailureMarkHeight + 1;
inline constexpr int kTimeLabelTop = kAxisTop + kTickLength + 1;
inline constexpr int kBottomMargin = kTimeLabelTop + 11 + 4;

// Time labels ("00:00", "15.12") stay this far apart, so neighbours never touch.
inline constexpr int kMinTimeLabelSpacing = 70;
// Temperature marks: the plot's height divided into this many parts.
inline constexpr int kTemperatureParts = 5;

// The temperature range shown reaches this far past the lowest and highest value, and spans at least
// kMinRange degrees: a flat curve still shows its tenths.
inline constexpr double kRangeMargin = 0.5;
inline constexpr double kMinRange = 1.0;

// The smallest image worth drawing a plot in.
inline constexpr int kMinPlotWidth = 10;
inline constexpr int kMinPlotHeight = 10;

} // namespace HistoryChartGeometry
