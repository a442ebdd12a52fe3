#include "history/DaySummary.h"

#include "history/Decimator.h"

#include <algorithm>

std::vector<DaySummary> summarizeDays(const HistorySeries& series)
{
    if (series.empty())
        return {};
    return summarizeDays(series, series.timeAt(0), series.timeAt(series.size() - 1) + 1);
}

std::vector<DaySummary> summarizeDays(const HistorySeries& series, WallSeconds from, WallSeconds to)
{
    std::vector<DaySummary> days;
    double sum = 0;
    WallSeconds dayEnd = 0;
    const std::size_t first = series.lowerBound(from);
    const std::size_t stop = series.lowerBound(to);
    if (first >= stop)
        return days;
    // The limit step of reading i, moved on as i goes.
    std::size_t step = static_cast<std::size_t>(&series.limitsAt(first) - series.limits.data());
    for (std::size_t i = first; i < stop; ++i) {
        const WallSeconds t = series.timeAt(i);
        if (days.empty() || t >= dayEnd) {
            if (!days.empty() && days.back().readings > 0)
                days.back().average = sum / static_cast<double>(days.back().readings);
            sum = 0;
            days.push_back({wallDate(t)});
            dayEnd = dayStart(t) + kSecondsPerDay;
        }
        while (step + 1 < series.limits.size() && series.limits[step + 1].from <= i)
            ++step;
        DaySummary& day = days.back();
        const float temp = series.temps[i];
        if (HistorySeries::isFailed(temp)) {
            ++day.failures;
            continue;
        }
        if (day.readings == 0) {
            day.lowest = day.highest = temp;
        } else {
            day.lowest = std::min(day.lowest, temp);
            day.highest = std::max(day.highest, temp);
        }
        ++day.readings;
        sum += temp;
        const LimitStep& limits = series.limits[step];
        if ((temp < limits.lo || temp > limits.hi) && i + 1 < stop && joined(series, i + 1))
            day.outside += std::min(series.timeAt(i + 1), dayEnd) - t;
    }
    if (!days.empty() && days.back().readings > 0)
        days.back().average = sum / static_cast<double>(days.back().readings);
    return days;
}
