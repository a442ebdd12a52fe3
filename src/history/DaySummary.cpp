#include "history/DaySummary.h"

#include "history/Decimator.h"

#include <algorithm>

std::vector<DaySummary> summarizeDays(const HistorySeries& series)
{
    std::vector<DaySummary> days;
    double sum = 0;
    WallSeconds dayEnd = 0;
    std::size_t step = 0; // the limit step of reading i
    for (std::size_t i = 0; i < series.size(); ++i) {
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
        if ((temp < limits.lo || temp > limits.hi) && i + 1 < series.size() && joined(series, i + 1))
            day.outside += std::min(series.timeAt(i + 1), dayEnd) - t;
    }
    if (!days.empty() && days.back().readings > 0)
        days.back().average = sum / static_cast<double>(days.back().readings);
    return days;
}
