#pragma once

#include "core/Reading.h"

#include <optional>

// What each listener does with one counted reading, side by side, so the one place where they differ
// on purpose is seen here. The meaning comes from the one rule (ReadingWatch); the listeners only
// carry out what this says.
struct ReadingReactions
{
    // The event the alarm command runs for and the journal says (a failure streak outweighs the alarm).
    enum class Event { None, Alarm, Normal, Failure };

    // The window's alarm sounds (while the alarm signal is on) exactly while the alarm stands; a failed
    // reading silences it, as the window shows the error instead of a temperature to alarm about.
    bool windowAlarm = false;
    // The broker is told the alarm's state when it is first known or changes; a failed reading keeps the
    // state it holds, since nothing is known about the temperature (it shows the failure by its own
    // topic instead).
    std::optional<bool> brokerAlarm;
    // The tray's error balloon: once per failure streak.
    bool balloon = false;
    Event event = Event::None;

    bool operator==(const ReadingReactions&) const = default;
};

ReadingReactions reactionsTo(const Reading& reading);
