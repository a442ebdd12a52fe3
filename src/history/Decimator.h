#pragma once

#include "history/HistorySeries.h"

#include <vector>

// Two readings further apart than this are not joined by the curve: the program was not logging in
// between. The longest logging period is 60 s; twice that leaves room for a late line.
inline constexpr WallSeconds kLongestJoin = 2 * kSecondsPerMinute;

// The readings that fall in one pixel column of the chart, reduced to what a column can show: the lowest
// and the highest (a vertical stroke, so no peak is lost however many readings share the column) and the
// first and the last (to join it to its neighbours).
struct Column
{
    bool any = false;           // holds a reading that is not a failure
    bool failure = false;       // holds a failed reading
    bool joinsPrevious = false; // its first reading continues the curve of the last one before it
    float lowest = 0;
    float highest = 0;
    float first = 0;
    float last = 0;
};

// Reduces the readings of [from, to) to `count` columns of equal time: a reading at t lands in column
// floor((t - from) * count / (to - from)), reckoned in whole numbers so no rounding moves it. The cost is one
// pass over the readings shown plus a binary search per column.
std::vector<Column> decimate(const HistorySeries& series, WallSeconds from, WallSeconds to, int count);

// Whether readings i-1 and i are joined: neither failed and they are at most kLongestJoin apart.
bool joined(const HistorySeries& series, std::size_t i);
