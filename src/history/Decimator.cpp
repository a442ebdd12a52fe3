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
    std::size_t i = series.lowerBound(from);
    for (int c = 0; c < count && i < series.size(); ++c) {
        // The column's end: the first second that lands in the next column.
        const WallSeconds end = from + ((c + 1) * span + count - 1) / count;
        const std::size_t stop = c == count - 1 ? series.lowerBound(to) : series.lowerBound(end);
        Column& column = columns[static_cast<std::size_t>(c)];
        for (; i < stop; ++i) {
            const float t = series.temps[i];
            if (HistorySeries::isFailed(t)) {
                column.failure = true;
                continue;
            }
            if (!column.any) {
                column.any = true;
                column.lowest = column.highest = column.first = t;
                column.joinsPrevious = joined(series, i);
            } else {
                column.lowest = std::min(column.lowest, t);
                column.highest = std::max(column.highest, t);
            }
            column.last = t;
        }
    }
    return columns;
}
