#pragma once

#include "core/ProgramState.h"

#include <QImage>

// What the chart shows besides the history: the range, whether the permitted range is watched, and
// the curve colours.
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
};

// Composes the 600 x 218 chart from a copy of the history group: the labelled grid, which scrolls with
// Phase once the history is full, the temperature curve and, while the range is watched, the lower and
// upper permitted limits of each reading, framed on the rows where values beyond the range land.
// The chart is drawn into `image`, made a 600 x 218 image of its own first when it is not one: the window's
// kept chart is drawn over in place, so a refresh sets aside no second image.
void drawChart(QImage& image, const HistoryGroup& history, const ChartOptions& options);
// The chart in an image of its own.
QImage drawChart(const HistoryGroup& history, const ChartOptions& options);
