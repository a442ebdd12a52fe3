#pragma once

#include "core/Types.h"
#include "sensor/SensorSetup.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

// What the measuring loop makes of the sensor's answers, kept apart from the wire calls: how many
// conversions a cycle makes before its reading is believed, which reading it keeps, and when the sensor
// needs its set-up. One per run; used by the measuring thread only.
class ReadingPolicy
{
public:
    // Every model's scratchpad holds +85 °C, with a valid CRC, from power-on until its first conversion:
    // a sensor whose supply dipped answers with it although it measured nothing.
    static constexpr double kPowerOnReading = 85.0;
    // How far apart two readings a cycle apart may lie and still show where the temperature went: a
    // sensor really at 85 °C got there through readings near it, while a power-on answer lands from
    // wherever the sensor was.
    static constexpr double kLargestStepC = 10.0;
    // Power-on answers in a row that make an 85.0 with no reading leading up to it believed. A dip may
    // come at any read-out, so two in a row still come now and then when the supply is poor; each
    // further answer makes a run of dips far less likely and holds the cycle up by one conversion time.
    static constexpr std::size_t kPowerOnAnswersBelieved = 3;
    // The most conversions one cycle makes.
    static constexpr std::size_t kMostConversions = kPowerOnAnswersBelieved;

    // Whether a cycle whose conversions so far said `answers` (in order, at least one) needs another
    // before its reading is known: while all of them are the power-on value, unless a valid reading
    // close to it came just before, until it has come kPowerOnAnswersBelieved times.
    bool needsAnotherConversion(std::span<const double> answers) const
    {
        const bool allPowerOn = std::ranges::all_of(answers, [](double t) { return t == kPowerOnReading; });
        return allPowerOn && !leadsUpToPowerOnValue() && answers.size() < kPowerOnAnswersBelieved;
    }

    // Settles a cycle on its answers and returns the reading it keeps: the last one, which is either
    // believed or, after power-on answers, what the sensor says now (a failure included).
    double settle(std::span<const double> answers)
    {
        const double kept = answers.back();
        // The power-on value refuted by a later conversion: the sensor has just powered up again.
        const bool restarted = answers.size() > 1 && kept != kPowerOnReading;
        if (isFailedReading(kept)) {
            m_failedSince = true;
            m_lastValid = kNoReading;
        } else {
            if (m_failedSince || restarted)
                m_setUpDue = true;
            m_failedSince = false;
            m_lastValid = kept;
        }
        return kept;
    }

    // A read scratchpad's configuration byte. A DS18B20 that powered up between two conversions (a dip
    // the next conversion covered up, without a failure or an 85.0) is back at the resolution stored in
    // its EEPROM, which its configuration shows.
    void noteConfiguration(std::uint8_t SensorType, std::uint8_t config)
    {
        if (needsSetUp(SensorType, config))
            m_setUpDue = true;
    }

    // The sensor needs its set-up before the next conversion: at the start of a run, and when it has
    // most likely been powered up again (readings back after failures, a refuted power-on value, or a
    // configuration without 12 bits), which puts a DS18B20 back to the resolution stored in its EEPROM.
    // Answers once.
    bool takeSetUpDue() { return std::exchange(m_setUpDue, false); }

private:
    bool leadsUpToPowerOnValue() const
    {
        return !isFailedReading(m_lastValid) && std::abs(kPowerOnReading - m_lastValid) <= kLargestStepC;
    }

    double m_lastValid = kNoReading; // the run's last valid reading; none (kNoReading) after a failure
    bool m_failedSince = false;      // failed readings since the last valid one
    bool m_setUpDue = true;          // a run starts with the set-up
};
