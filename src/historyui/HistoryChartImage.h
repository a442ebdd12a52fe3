#pragma once

#include "core/Types.h"
#include "core/Units.h"
#include "history/HistorySeries.h"

#include <QImage>
#include <QLocale>
#include <QRect>
#include <QSize>

#include <vector>

// The colours and the locale the history chart is drawn with.
struct HistoryChartStyle
{
    TColor curve = 0;
    TColor lower = 0; // the lower permitted limit
    TColor upper = 0;
    QLocale locale;
    TempUnit units = TempUnit::Celsius; // the temperature marks' (the scale itself stays in °C)
};

// One sensor's readings on the chart, in its colour.
struct ChartCurve
{
    const HistorySeries* series = nullptr;
    TColor color = 0;
};

// The readings of several sensors over one another, in the order given (the last one on top), each reduced
// to its own min/max stroke per column as below, on one temperature scale that holds them all; the failure
// marks show where any of them failed, the permitted range's lines are those of the curve `limitsOf`.
QImage drawHistoryChart(const std::vector<ChartCurve>& curves, std::size_t limitsOf, WallSeconds from,
                        WallSeconds to, QSize size, const HistoryChartStyle& style);

// The readings of [from, to) as a chart `size` big: the temperature curve reduced to a min/max stroke per
// pixel column (so a single reading's spike shows at any zoom), broken where readings failed or logging
// paused, the failures as marks under the plot, the permitted range's two lines stepping where they
// changed, and the axes labelled in the locale's formats.
QImage drawHistoryChart(const HistorySeries& series, WallSeconds from, WallSeconds to, QSize size,
                        const HistoryChartStyle& style);

// The plot area of a chart image of that size.
QRect historyPlotRect(QSize size);
// The pixel column of time t in the plot area of a chart of [from, to); the same rule the decimation
// places readings by.
int historyColumnOf(WallSeconds t, WallSeconds from, WallSeconds to, QSize size);
