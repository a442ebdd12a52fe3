#include "history/WallTime.h"

namespace {
const qint64 kEpochJulianDay = QDate(1970, 1, 1).toJulianDay();

// Floor division, so that times before 1970 still fall on their own day.
WallSeconds floorDiv(WallSeconds a, WallSeconds b)
{
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}
} // namespace

WallSeconds wallSeconds(const QDate& date, int secondOfDay)
{
    return (date.toJulianDay() - kEpochJulianDay) * kSecondsPerDay + secondOfDay;
}

WallSeconds wallSeconds(const QDateTime& dateTime)
{
    return wallSeconds(dateTime.date(), dateTime.time().msecsSinceStartOfDay() / 1000);
}

QDate wallDate(WallSeconds t)
{
    return QDate::fromJulianDay(kEpochJulianDay + floorDiv(t, kSecondsPerDay));
}

QTime wallTime(WallSeconds t)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>((t - dayStart(t)) * 1000));
}

WallSeconds dayStart(WallSeconds t)
{
    return floorDiv(t, kSecondsPerDay) * kSecondsPerDay;
}
