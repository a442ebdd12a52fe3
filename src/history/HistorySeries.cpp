#include "history/HistorySeries.h"

#include <algorithm>

void HistorySeries::append(WallSeconds t, float temp, float lo, float hi)
{
    if (times.empty())
        origin = t;
    auto offset = static_cast<std::int32_t>(t - origin);
    if (!times.empty())
        offset = std::max(offset, times.back());
    if (limits.empty() || limits.back().lo != lo || limits.back().hi != hi)
        limits.push_back({times.size(), lo, hi});
    times.push_back(offset);
    temps.push_back(temp);
}

void HistorySeries::appendSeries(const HistorySeries& other)
{
    if (other.empty())
        return;
    if (empty())
        origin = other.origin;
    const std::size_t base = size();
    const auto shift = static_cast<std::int32_t>(other.origin - origin);
    const std::int32_t last = empty() ? std::numeric_limits<std::int32_t>::min() : times.back();
    for (std::int32_t t : other.times)
        times.push_back(std::max(t + shift, last));
    temps.insert(temps.end(), other.temps.begin(), other.temps.end());
    for (const LimitStep& step : other.limits) {
        if (step.from == 0 && !limits.empty() && limits.back().lo == step.lo && limits.back().hi == step.hi)
            continue;
        limits.push_back({base + step.from, step.lo, step.hi});
    }
}

void HistorySeries::clear()
{
    // Gives the memory back: a month's series is some 28 MB.
    *this = HistorySeries();
}

std::size_t HistorySeries::lowerBound(WallSeconds t) const
{
    const WallSeconds offset = t - origin;
    if (offset <= std::numeric_limits<std::int32_t>::min())
        return 0;
    if (offset > std::numeric_limits<std::int32_t>::max())
        return size();
    return static_cast<std::size_t>(
        std::lower_bound(times.begin(), times.end(), static_cast<std::int32_t>(offset)) - times.begin());
}

const LimitStep& HistorySeries::limitsAt(std::size_t i) const
{
    const auto next = std::upper_bound(limits.begin(), limits.end(), i,
                                       [](std::size_t index, const LimitStep& s) { return index < s.from; });
    return *(next - 1);
}
