#pragma once

#include "core/Reading.h"

#include <optional>

// The one rule of what a counted reading means: whether the permitted-range alarm begins or ends, and
// whether a streak of failed readings begins or ends. One watch follows one run, on the thread that
// counts the readings; it is not shared.
//
// The alarm stands while the permitted range is watched ("Контролировать") and the reading lies
// outside it. A failed reading leaves its state as it is (nothing is known about the temperature then);
// the next good reading decides again. The run's first good reading says the alarm's state whatever it
// is, so a listener that keeps it (a broker) starts with it; later readings say it only when it
// changes. An alarm that stands after a failure streak begins again, although its state never changed:
// the streak was told in between (the window silenced its alarm, the alarm command ran for the
// failure), so whoever listens hears that the alarm is back. A streak begins at the first failure of
// the run and at the first after a good reading, and ends at the next good reading.
class ReadingWatch
{
public:
    using Events = ReadingMeaning;

    Events take(double t, bool watched, double low, double high);

    // The alarm stands for good reading t.
    static bool alarmStands(double t, bool watched, double low, double high)
    {
        return watched && (t < low || t > high);
    }
    bool alarmOn() const { return m_alarm.value_or(false); }

private:
    std::optional<bool> m_alarm; // unknown until the run's first good reading
    bool m_failing = false;
};
