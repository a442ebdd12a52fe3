#include "core/ChartGeometry.h"

#include "core/RoundHalfEven.h"

#include <algorithm>
#include <cmath>

namespace ChartGeometry {

namespace {
constexpr double kAutoMargin = 0.5;      // degrees added above the highest and below the lowest reading
constexpr double kMinimumHalfSpan = 0.5; // half of the one degree a collapsed range is widened to
} // namespace

Range chartRange(bool autoScale, double TMin, double TMax, double LoT, double HiT)
{
    Range r{LoT, HiT};
    if (autoScale) {
        r.lo = TMin - kAutoMargin;
        r.hi = TMax + kAutoMargin;
        if (r.lo < kSensorMin)
            r.lo = kSensorMin;
        if (r.hi > kSensorMax)
            r.hi = kSensorMax;
    }
    if (!(r.hi - r.lo > 0.0)) {
        // Every reading lies beyond one end of the sensor's range, so that end was cut twice: centre
        // one degree on it, and the readings show on the frame row of their side.
        const double centre = std::clamp((r.lo + r.hi) / 2.0, kSensorMin, kSensorMax);
        r.lo = std::isfinite(centre) ? centre - kMinimumHalfSpan : kSensorMin;
        r.hi = std::isfinite(centre) ? centre + kMinimumHalfSpan : kSensorMax;
    }
    return r;
}

int tempToY(double v, const Range& range)
{
    const double scale = kPlotHeight / (range.hi - range.lo);
    const double y = kPlotBottomRow - scale * (v - range.lo);
    // Clamp before converting, so a far-off value cannot overflow the integer.
    if (!(y >= kRowAbove))
        return y < kRowAbove ? kRowAbove : kRowBelow;
    if (y > kRowBelow)
        return kRowBelow;
    return std::clamp(roundHalfEven(y), kRowAbove, kRowBelow);
}

double labelValue(int i, const Range& range)
{
    const double step = (range.hi - range.lo) / (kLabelCount - 1);
    return range.hi - i * step;
}

int gridScroll(int sampleCount, int phase)
{
    return sampleCount >= kScrollFromCount ? (kSampleStep * phase) % kCellWidth : 0;
}

int gridLineX(int i, int scroll)
{
    // i x kCellWidth >= 111 > scroll, so the dividend is never negative.
    return kPlotLeft + (i * kCellWidth - scroll) % kGridPeriod;
}

} // namespace ChartGeometry
