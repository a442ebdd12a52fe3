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
        m_alarm = alarm;
        events.alarm = alarm;
    }
    return events;
}
