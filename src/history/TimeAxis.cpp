#include "history/TimeAxis.h"

#include <array>

namespace {
constexpr std::array<WallSeconds, 17> kSteps = {
    kSecondsPerMinute,      2 * kSecondsPerMinute,  5 * kSecondsPerMinute, 10 * kSecondsPerMinute,
    15 * kSecondsPerMinute, 30 * kSecondsPerMinute, kSecondsPerHour,       2 * kSecondsPerHour,
    3 * kSecondsPerHour,    6 * kSecondsPerHour,    12 * kSecondsPerHour,  kSecondsPerDay,
    2 * kSecondsPerDay,     4 * kSecondsPerDay,     7 * kSecondsPerDay,    14 * kSecondsPerDay,
    28 * kSecondsPerDay,
};

// The date without the year when the locale's short format allows it: the axis of a month needs no year
// on every mark.
QString dayLabel(const QDate& date, const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    for (const QString& year : {QStringLiteral("yyyy"), QStringLiteral("yy")}) {
        const qsizetype at = format.indexOf(year);
        if (at < 0)
            continue;
        // The year with the separator that joins it to the rest.
        qsizetype start = at;
        qsizetype end = at + year.size();
        if (end < format.size() && !format.at(end).isLetter())
            ++end;
        else if (start > 0 && !format.at(start - 1).isLetter())
            --start;
        format.remove(start, end - start);
        break;
    }
    return locale.toString(date, format.trimmed());
}
} // namespace

WallSeconds tickStep(WallSeconds from, WallSeconds to, int width, int minSpacing)
{
    const WallSeconds span = to - from;
    for (WallSeconds step : kSteps)
        if (width > 0 && static_cast<double>(step) * width / static_cast<double>(span) >= minSpacing)
            return step;
    return kSteps.back();
}

std::vector<TimeTick> timeTicks(WallSeconds from, WallSeconds to, int width, int minSpacing,
                                const QLocale& locale)
{
    std::vector<TimeTick> ticks;
    if (to <= from || width <= 0)
        return ticks;
    const WallSeconds step = tickStep(from, to, width, minSpacing);
    // Whole multiples of the step from the wall clock's epoch fall on whole hours and midnights.
    WallSeconds at = from % step == 0 ? from : (from / step + (from > 0 ? 1 : 0)) * step;
    for (; at < to; at += step) {
        const bool dayBegins = at % kSecondsPerDay == 0;
        const QString label =
            dayBegins ? dayLabel(wallDate(at), locale) : locale.toString(wallTime(at), QLocale::ShortFormat);
        ticks.push_back({at, label});
    }
    return ticks;
}
