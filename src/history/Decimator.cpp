#include "history/Decimator.h"

#include <algorithm>

bool joined(const HistorySeries& series, std::size_t i)
{
    return i > 0 && !HistorySeries::isFailed(series.temps[i - 1]) &&
           !HistorySeries::isFailed(series.temps[i]) && series.times[i] - series.times[i - 1] <= kLongestJoin;
}

std::vector<Column> decimate(const HistorySeries& series, WallSeconds from, WallSeconds to, int count)
{
    std::vector<Column> columns(static_cast<std::size_t>(std::max(count, 0)));
    if (count <= 0 || to <= from || series.empty())
        return columns;
    const WallSeconds span = to - from;
    const float* temps = series.temps.data();
    std::size_t i = series.lowerBound(from);
    for (int c = 0; c < count && i < series.size(); ++c) {
        // The column's end: the first second that lands in the next column.
        const WallSeconds end = from + ((c + 1) * span + count - 1) / count;
        const std::size_t stop = c == count - 1 ? series.lowerBound(to) : series.lowerBound(end);
        Column& column = columns[static_cast<std::size_t>(c)];
        // The first reading that did not fail starts the stroke.
        for (; i < stop && HistorySeries::isFailed(temps[i]); ++i)
            column.failure = true;
        if (i == stop)
            continue;
        column.any = true;
        column.first = temps[i];
        column.joinsPrevious = joined(series, i);
        // The hot loop of a wide zoom, without branches: std::min and std::max keep their first argument
        // when the second is a NaN, so a failed reading changes nothing but the failure flag.
        float lowest = temps[i];
        float highest = temps[i];
        bool failure = false;
        for (std::size_t k = i + 1; k < stop; ++k) {
            lowest = std::min(lowest, temps[k]);
            highest = std::max(highest, temps[k]);
            failure |= HistorySeries::isFailed(temps[k]);
        }
        column.lowest = lowest;
        column.highest = highest;
        column.failure = column.failure || failure;
        std::size_t last = stop - 1;
        while (HistorySeries::isFailed(temps[last]))
            --last;
        column.last = temps[last];
        i = stop;
    }
    return columns;
}
