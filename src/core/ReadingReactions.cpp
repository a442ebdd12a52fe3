#include "core/ReadingReactions.h"

#include "core/ReadingWatch.h"

ReadingReactions reactionsTo(const Reading& r)
{
    ReadingReactions reactions;
    const ReadingMeaning& m = r.meaning;
    // Here stands the one deliberate difference: on a failure the window's alarm stops, the broker's
    // alarm state stays.
    reactions.windowAlarm = !r.failed() && ReadingWatch::alarmStands(r.t, r.watched, r.low, r.high);
    reactions.brokerAlarm = m.alarm;
    reactions.balloon = m.failureBegins;
    if (m.failureBegins)
        reactions.event = ReadingReactions::Event::Failure;
    else if (m.alarmBegins)
        reactions.event = ReadingReactions::Event::Alarm;
    else if (m.alarmEnds)
        reactions.event = ReadingReactions::Event::Normal;
    return reactions;
}
