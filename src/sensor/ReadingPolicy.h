#pragma once

#include "Types.h"

#include <optional>
#include <utility>

// What the measuring loop makes of the sensor's answers, kept apart from the wire calls: when a reading
// needs a second conversion before it is believed, which reading a cycle keeps, and when the sensor
// needs its set-up again. One per run; used by the measuring thread only.
class ReadingPolicy
{
public:
    // Every model's scratchpad holds +85 °C, with a valid CRC, from power-on until its first conversion:
    // a sensor whose supply dipped answers with it although it measured nothing.
    static constexpr double kPowerOnReading = 85.0;

    // A first reading that a second conversion in the same cycle must confirm before it is believed.
    static bool needsSecondReading(double first) { return first == kPowerOnReading; }

    // Settles a cycle and returns the reading it keeps: the second one when there is one (85.0 again
    // is a sensor really at 85 °C, anything else, a failure included, is what the sensor says now),
    // else the first.
    double settle(double first, std::optional<double> second)
    {
        const double kept = second.value_or(first);
        // The power-on value not repeated: the sensor has just powered up again.
        const bool restarted = second && *second != first;
        if (isFailedReading(kept)) {
            m_failedSince = true;
        } else {
            m_setUpDue = m_failedSince || restarted;
            m_failedSince = false;
        }
        return kept;
    }

    // Readings came back after failures, or after a restart: the sensor has most likely been powered up
    // again, which puts a DS18B20 back to the resolution stored in its EEPROM, so it needs its set-up
    // before the next conversion. Answers once.
    bool takeSetUpDue() { return std::exchange(m_setUpDue, false); }

private:
    bool m_failedSince = false; // failed readings since the last valid one
    bool m_setUpDue = false;
};
