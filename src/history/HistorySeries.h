#pragma once

#include "history/WallTime.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// The permitted range in force from one reading on, until the next step.
struct LimitStep
{
    std::size_t from; // index of the first reading it holds for
    float lo;
    float hi;
    bool operator==(const LimitStep&) const = default;
};

// Logged readings in time order, kept compact: a month logged every cycle is some 3.5 million readings,
// and each takes 8 bytes here (seconds as a 32-bit offset from `origin`, the temperature as a float).
// The permitted range changes seldom, so it is kept only where it changes.
struct HistorySeries
{
    // A failed reading ("1000.0" in the file) is kept as a NaN temperature.
    static constexpr float kFailed = std::numeric_limits<float>::quiet_NaN();
    static bool isFailed(float t) { return std::isnan(t); }

    WallSeconds origin = 0;
    std::vector<std::int32_t> times; // seconds after origin, never decreasing
    std::vector<float> temps;
    std::vector<LimitStep> limits;

    std::size_t size() const { return times.size(); }
    bool empty() const { return times.empty(); }
    WallSeconds timeAt(std::size_t i) const { return origin + times[i]; }

    // Adds a reading after the others; the first one sets the origin. A reading older than the last one
    // is taken at the last one's time, so the series stays in order (a clock set back during logging).
    void append(WallSeconds t, float temp, float lo, float hi);
    // Adds every reading of `other` after the others.
    void appendSeries(const HistorySeries& other);
    void clear();

    // Index of the first reading at or after t (size() when none is).
    std::size_t lowerBound(WallSeconds t) const;
    // The step of the permitted range that reading i was taken under; the series must not be empty.
    const LimitStep& limitsAt(std::size_t i) const;
};
