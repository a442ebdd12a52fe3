#pragma once

#include <optional>

// What a counted reading means beyond the display: whether the permitted-range alarm begins or ends,
// and whether a streak of failed readings begins. One watch follows one run, on the thread that
// counts the readings; it is not shared.
//
// The alarm is on while the permitted range is watched ("Контролировать") and the reading lies
// outside it. A failed reading leaves the alarm as it is (nothing is known about the temperature
// then); the next good reading decides again. The run's first good reading says the alarm's state
// whatever it is, so a listener that keeps it (a broker) starts with it; later readings say it only when
// it changes. A streak begins at the first failure of the run and at the first after a good reading.
class ReadingWatch
{
public:
    struct Events
    {
        std::optional<bool> alarm; // the alarm's state, when first known or changed
        bool alarmBegins = false;  // it is on now and was not
        bool alarmEnds = false;    // it is off now and was on
        bool failureBegins = false;

        bool operator==(const Events&) const = default;
    };

    Events take(double t, bool watched, double low, double high);

    bool alarmOn() const { return m_alarm.value_or(false); }

private:
    std::optional<bool> m_alarm; // unknown until the run's first good reading
    bool m_failing = false;
};
