#pragma once

#include "core/Types.h"
#include "sensor/TemperatureBytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

// What the measuring loop makes of the sensor's answers, kept apart from the wire calls: how many
// conversions a cycle makes before its reading is believed, which reading it keeps, and when the sensor
// needs its set-up. One per run, so one per sensor; used by the measuring thread only.
//
// A sensor whose supply dipped answers from its power-on scratchpad, which holds +85 °C with a valid CRC
// until its next conversion, although it measured nothing. Two rules tell such an answer from a reading.
//
// By its signature, for a DS18B20 (SensorModel::powerUpInByte6). A genuine chip powers up with 85.0
// (0x0550) and byte 6 at 0x0C, and every conversion leaves 0x10 - (LSB & 0x0F) in byte 6, so a real 85.0
// carries 0x10. Clones mostly do not keep byte 6 so; what the sensor's byte 6 has shown in the run decides:
// - Trusted, after kConversionsToTrust 12-bit conversions whose byte 6 followed the rule, with at least
//   two values of it (a byte 6 that never changes matches the rule only by chance), and none breaking it.
//   An 85.0 with 0x0C is no reading: the cycle converts again at once, after the set-up (the sensor is
//   back at the resolution stored in its EEPROM), until another answer comes, which is the reading, a
//   real 85.0 included. A cycle with nothing else in kMostConversions conversions is a failed reading.
// - Broken, for the rest of the run, by one 12-bit conversion whose byte 6 broke the rule or an 85.0
//   whose byte 6 is neither 0x0C nor 0x10: the rule by values.
// - Not yet known, in a run's first cycles: an 85.0 with 0x0C is converted again the same way, unless
//   readings near 85 °C led up to it, but kMostConversions of them are believed (a clone really at 85 °C
//   may show 0x0C); any other answer goes by the values.
// Only conversions at 12 bits teach (the rule is known at that resolution), and no 85.0 adds trust (a
// clone's power-on bytes may look like a real 85.0).
//
// By the values, for every other sensor (a DS1820's or DS18S20's power-up bytes equal a real 85.0): an
// 85.0 close to the reading before it is believed at once; any other takes kPowerOnAnswersBelieved of
// them in a row in its cycle, and a conversion saying anything else first is the reading.
class ReadingPolicy
{
public:
    // What one conversion of a cycle said.
    struct Answer
    {
        double t = kNoReading; // its reading; kNoReading when the conversion or its read-out failed
        bool powerUp = false;  // a power-up signature the cycle converts again after: no reading
    };

    // Every model's scratchpad holds +85 °C, with a valid CRC, from power-on until its first conversion.
    static constexpr double kPowerOnReading = 85.0;
    // A DS18B20's byte 6 from power-up until its first conversion.
    static constexpr std::uint8_t kPowerUpByte6 = 0x0C;
    // 12-bit conversions whose byte 6 followed the rule that make a sensor's power-up signature trusted.
    // Each one is a sixteen-to-one chance against a byte 6 that ignores the temperature.
    static constexpr int kConversionsToTrust = 3;
    // How far apart two readings a cycle apart may lie and still show where the temperature went: a
    // sensor really at 85 °C got there through readings near it, while a power-on answer lands from
    // wherever the sensor was.
    static constexpr double kLargestStepC = 10.0;
    // Power-on answers in a row that make an 85.0 with no reading leading up to it believed, where the
    // signature is not trusted. A dip may come at any read-out, so two in a row still come now and then
    // when the supply is poor; each further answer makes a run of dips far less likely and holds the
    // cycle up by one conversion time.
    static constexpr std::size_t kPowerOnAnswersBelieved = 3;
    // The most conversions one cycle makes: 6 s at 12 bits. A trusted sensor that keeps answering with
    // its power-up signature yields a failed reading after them, which is what the cycle had: the sensor
    // measured nothing, and a failure is shown and logged as one, never as a temperature. With a supply
    // that dips on 40 % of read-outs that is one cycle in about 1500 (0.4 to the 8th), and as rare an
    // 85.0 in a run's first cycles; more would hold up a stop of measuring, and the readings after the
    // cycle, for a rarer failure.
    static constexpr std::size_t kMostConversions = 8;
    static_assert(kMostConversions >= kPowerOnAnswersBelieved);

    // The answer of a conversion whose scratchpad read out as `bytes`; notes what the bytes show of the
    // sensor (its configuration, whether byte 6 keeps the rule). A failed conversion or read-out is
    // Answer{}.
    Answer judge(std::uint8_t SensorType, const TemperatureBytes& bytes);

    // Whether a cycle whose conversions so far said `answers` (in order, at least one) needs another
    // before its reading is known.
    bool needsAnotherConversion(std::span<const Answer> answers) const;

    // Settles a cycle on its answers and returns the reading it keeps: the last one, which is either
    // believed or what the sensor says now (a failure included); when the last was a power-up signature
    // still, a failed reading for a trusted sensor and 85.0 for one not yet known.
    double settle(std::span<const Answer> answers);

    // A read scratchpad's configuration byte. A DS18B20 that powered up between two conversions (a dip
    // the next conversion covered up, without a failure or an 85.0) is back at the resolution stored in
    // its EEPROM, which its configuration shows.
    void noteConfiguration(std::uint8_t SensorType, std::uint8_t config);

    // The sensor needs its set-up before the next conversion: at the start of a run, and when it has
    // most likely been powered up again (readings back after failures, a refuted power-on value, its
    // power-up signature, or a configuration without 12 bits), which puts a DS18B20 back to the
    // resolution stored in its EEPROM. Answers once.
    bool takeSetUpDue()
    {
        m_setUpJustDone = std::exchange(m_setUpDue, false);
        return m_setUpJustDone;
    }

    // The resolution the probe should measure at (its setting, 9..12 bits); a change makes the set-up due.
    void setResolution(int bits);
    // The sensor did not take the resolution in kSetUpTries set-ups in a row (a clone fixed at 12 bits
    // reads 0x7F whatever was written): its configuration alone no longer makes the set-up due (a
    // power-up still does), so such a clone is not written to in every cycle.
    bool ignoresResolution() const { return m_unansweredSetUps >= kSetUpTries; }
    // Enough that a poor supply, which puts a genuine sensor back to its EEPROM's resolution between a
    // set-up and the read-out now and then, is not taken for a clone: at one read-out in seven that is
    // once in millions of cycles; each try is one scratchpad write, not an EEPROM write.
    static constexpr int kSetUpTries = 8;
    // How long a conversion of this sensor is waited for: what its configuration read back selects, or
    // the resolution wanted when finer (a set-up may have just changed it), never longer than its model's;
    // the model's until a configuration has been read.
    int conversionMs(std::uint8_t SensorType) const;

private:
    void learnByte6(const TemperatureBytes& bytes);
    bool trustsSignature() const;
    bool leadsUpToPowerOnValue() const;

    double m_lastValid = kNoReading; // the run's last valid reading; none (kNoReading) after a failure
    bool m_failedSince = false;      // failed readings since the last valid one
    bool m_setUpDue = true;          // a run starts with the set-up
    bool m_setUpJustDone = false;    // the set-up was taken before the conversion now read
    int m_wantedBits = kDefaultResolution;
    int m_unansweredSetUps = 0;           // set-ups in a row the configuration read back did not follow
    std::optional<std::uint8_t> m_config; // the configuration byte last read
    // What byte 6 has shown: conversions that kept the rule (up to kConversionsToTrust), the byte 6 of
    // the first, whether another differed from it, and whether one broke the rule.
    int m_byte6Kept = 0;
    std::uint8_t m_firstByte6 = 0;
    bool m_byte6Varied = false;
    bool m_byte6Broken = false;
};
