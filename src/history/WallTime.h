#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

// A local date and time as the data files write it: seconds since 1970-01-01 00:00 on the wall clock,
// counted as if every day had 86400 seconds. No time zone takes part, so a day always starts at a
// multiple of kSecondsPerDay and an hour at a multiple of kSecondsPerHour, whatever the zone's rules.
using WallSeconds = std::int64_t;

inline constexpr WallSeconds kSecondsPerMinute = 60;
inline constexpr WallSeconds kSecondsPerHour = 60 * kSecondsPerMinute;
inline constexpr WallSeconds kSecondsPerDay = 24 * kSecondsPerHour;

WallSeconds wallSeconds(const QDate& date, int secondOfDay = 0);
WallSeconds wallSeconds(const QDateTime& dateTime);
QDate wallDate(WallSeconds t);
QTime wallTime(WallSeconds t);
// The first second of t's day.
WallSeconds dayStart(WallSeconds t);
