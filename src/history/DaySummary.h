#pragma once

#include "history/HistorySeries.h"

#include <QDate>

#include <vector>

// One day of readings in figures: what the day table shows.
struct DaySummary
{
    QDate day;
    std::size_t readings = 0; // readings that are not failures
    float lowest = 0;
    float highest = 0;
    double average = 0;
    // Seconds the temperature spent outside the permitted range: the time from each reading outside it
    // to the next reading, where the two are joined (Decimator.h's kLongestJoin).
    WallSeconds outside = 0;
    std::size_t failures = 0; // failed readings
};

// The days the readings of [from, to) fall on (failed ones included), oldest first.
std::vector<DaySummary> summarizeDays(const HistorySeries& series, WallSeconds from, WallSeconds to);
// Every day of the series.
std::vector<DaySummary> summarizeDays(const HistorySeries& series);
