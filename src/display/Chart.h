#pragma once

#include "core/ProgramState.h"

#include <QImage>

#include <vector>

// Another sensor's curve drawn under the shown one's: a copy of its history and its colour.
struct ChartOverlay
{
    HistoryGroup history;
    TColor color = 0;
};

// What the chart shows besides the history: the range, whether the permitted range is watched, the
// curve colours, and other sensors' curves chosen to be drawn as well.
struct ChartOptions
{
    bool autoScale = false;
    bool controlT = false;
    double LoT = kSensorMin;
    double HiT = kSensorMax;
    TColor TempColor = 0;
    TColor LPTColor = 0;
    TColor HPTColor = 0;
    TempUnit units = TempUnit::Celsius; // the labels' (the range and the curves stay in °C)
    // On the same time axis (the newest reading of each at the shown one's newest) and, with
    // auto-scaling, inside the range, which then fits them too.
    std::vector<ChartOverlay> overlays;
};

// Everything one chart shows: a copy of the shown sensor's history group and the options.
struct ChartContent
{
    HistoryGroup history;
    ChartOptions options;
};

// Composes the 600 x 218 chart from a copy of the history group: the labelled grid, which scrolls with
// Phase once the history is full, the temperature curve and, while the range is watched, the lower and
// upper permitted limits of each reading, framed on the rows where values beyond the range land. The
// overlays' curves lie under the shown sensor's.
QImage drawChart(const HistoryGroup& history, const ChartOptions& options);
// The chart's rows from `top` on, as many as `strip` has, drawn into `strip` (a 600-pixel-wide image of
// 32 bits per pixel): the same pixels as those rows of the whole chart. The window draws its chart strip by
// strip through one small image instead of keeping the whole one.
void drawChartRows(QImage& strip, int top, const ChartContent& content);
// The strip the window draws through: 600 x 32 pixels (77 KB) rather than the whole 600 x 218 chart (523 KB);
// seven strips make the chart.
inline constexpr int kChartStripRows = 32;
