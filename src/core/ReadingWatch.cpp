#include "core/ReadingWatch.h"

#include "core/Types.h"

ReadingWatch::Events ReadingWatch::take(double t, bool watched, double low, double high)
{
    Events events;
    if (isFailedReading(t)) {
        events.failureBegins = !m_failing;
        m_failing = true;
        return events;
    }
    events.failureEnds = m_failing;
    const bool alarm = alarmStands(t, watched, low, high);
    if (alarm != m_alarm) {
        events.alarm = alarm;
        events.alarmEnds = !alarm && m_alarm.has_value();
    }
    events.alarmBegins = alarm && (!alarmOn() || m_failing);
    m_alarm = alarm;
    m_failing = false;
    return events;
}
