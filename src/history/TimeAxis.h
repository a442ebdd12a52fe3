#pragma once

#include "history/WallTime.h"

#include <QLocale>
#include <QString>

#include <vector>

// A labelled mark of the time axis.
struct TimeTick
{
    WallSeconds at;
    QString label;
};

// The marks of a time axis [from, to) drawn `width` pixels wide, at least `minSpacing` pixels apart: the
// finest of the steps one minute .. one week that leaves that room, at whole multiples of the step (whole
// hours, midnights). A mark shows the time of day in the locale's short format, or the date in the locale's
// short format where a day begins and when the step is a day or more.
std::vector<TimeTick> timeTicks(WallSeconds from, WallSeconds to, int width, int minSpacing,
                                const QLocale& locale);

// The step timeTicks takes, in seconds.
WallSeconds tickStep(WallSeconds from, WallSeconds to, int width, int minSpacing);
