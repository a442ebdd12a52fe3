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
    m_failing = false;
    const bool alarm = watched && (t < low || t > high);
    if (alarm != m_alarm) {
        events.alarm = alarm;
        events.alarmBegins = alarm;
        events.alarmEnds = !alarm && m_alarm.has_value();
        m_alarm = alarm;
    }
    return events;
}
