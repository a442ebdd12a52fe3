#include "sensor/ReadingPolicy.h"

#include "core/Decoding.h"
#include "core/SensorModels.h"
#include "sensor/SensorSetup.h"

#include <algorithm>
#include <cmath>

namespace {
// The power-on value's bytes in a DS18B20's sixteenths.
constexpr std::uint8_t kPowerOnLsb = 0x50;
constexpr std::uint8_t kPowerOnMsb = 0x05;
// A genuine DS18B20's byte 6 after a conversion: kByte6Base - (LSB & kLowNibble).
constexpr std::uint8_t kByte6Base = 0x10;
constexpr std::uint8_t kLowNibble = 0x0F;

bool isPowerOnValue(const TemperatureBytes& bytes)
{
    return bytes.b0 == kPowerOnLsb && bytes.b1 == kPowerOnMsb;
}

std::uint8_t byte6AfterConversion(std::uint8_t lsb)
{
    return static_cast<std::uint8_t>(kByte6Base - (lsb & kLowNibble));
}
} // namespace

ReadingPolicy::Answer ReadingPolicy::judge(std::uint8_t SensorType, const TemperatureBytes& bytes)
{
    noteConfiguration(SensorType, bytes.config);
    const Answer answer{decodeReading(SensorType, bytes.b0, bytes.b1, bytes.b6, bytes.b7), false};
    if (!modelOf(SensorType).powerUpInByte6 || isFailedReading(answer.t))
        return answer;
    // Not yet known either way, a sensor really at 85 °C may be a clone whose byte 6 stays at 0x0C; one
    // that got there through readings near it is left to the rule by values.
    if (isPowerOnValue(bytes) && bytes.b6 == kPowerUpByte6 && !m_byte6Broken &&
        (trustsSignature() || !leadsUpToPowerOnValue())) {
        m_setUpDue = true; // it has most likely just powered up, at the resolution stored in its EEPROM
        return {kNoReading, true};
    }
    learnByte6(bytes);
    return answer;
}

void ReadingPolicy::learnByte6(const TemperatureBytes& bytes)
{
    const std::uint8_t expected = byte6AfterConversion(bytes.b0);
    if (isPowerOnValue(bytes)) {
        // A power-up or a real 85.0; anything else breaks the rule either way.
        if (bytes.b6 != kPowerUpByte6 && bytes.b6 != expected)
            m_byte6Broken = true;
        return;
    }
    if ((bytes.config & kResolution12Bits) != kResolution12Bits)
        return;
    if (bytes.b6 != expected) {
        m_byte6Broken = true;
        return;
    }
    if (m_byte6Kept == 0)
        m_firstByte6 = bytes.b6;
    else if (bytes.b6 != m_firstByte6)
        m_byte6Varied = true;
    m_byte6Kept = std::min(m_byte6Kept + 1, kConversionsToTrust);
}

bool ReadingPolicy::trustsSignature() const
{
    return !m_byte6Broken && m_byte6Varied && m_byte6Kept >= kConversionsToTrust;
}

bool ReadingPolicy::needsAnotherConversion(std::span<const Answer> answers) const
{
    if (answers.size() >= kMostConversions)
        return false;
    if (answers.back().powerUp)
        return true;
    if (trustsSignature())
        return false; // whatever else it said is a reading, a real 85.0 too
    // The rule by values, over the cycle's answers that were readings.
    std::size_t readings = 0;
    for (const Answer& a : answers) {
        if (a.powerUp)
            continue;
        if (a.t != kPowerOnReading)
            return false;
        ++readings;
    }
    return !leadsUpToPowerOnValue() && readings < kPowerOnAnswersBelieved;
}

double ReadingPolicy::settle(std::span<const Answer> answers)
{
    const Answer& last = answers.back();
    // Power-up signatures up to the bound: nothing measured, for a sensor whose byte 6 is trusted; else
    // the rule by values believes them, as it would three power-on answers.
    const double lastPowerUp = trustsSignature() ? kNoReading : kPowerOnReading;
    const double kept = last.powerUp ? lastPowerUp : last.t;
    // The power-on value refuted by a later conversion: the sensor has just powered up again. (A
    // power-up signature set the set-up due when it came.)
    const auto powerOnValues =
        std::ranges::count_if(answers, [](const Answer& a) { return !a.powerUp && a.t == kPowerOnReading; });
    const bool restarted = powerOnValues > 0 && kept != kPowerOnReading && !last.powerUp;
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

void ReadingPolicy::noteConfiguration(std::uint8_t SensorType, std::uint8_t config)
{
    m_config = config;
    if (!needsSetUp(SensorType, config, m_wantedBits)) {
        m_unansweredSetUps = 0;
    } else {
        if (std::exchange(m_setUpJustDone, false))
            m_unansweredSetUps = std::min(m_unansweredSetUps + 1, kSetUpTries);
        if (!ignoresResolution())
            m_setUpDue = true;
    }
    m_setUpJustDone = false;
}

void ReadingPolicy::setResolution(int bits)
{
    if (bits == m_wantedBits)
        return;
    m_wantedBits = bits;
    m_unansweredSetUps = 0;
    m_setUpDue = true;
}

int ReadingPolicy::conversionMs(std::uint8_t SensorType) const
{
    const SensorModel& model = modelOf(SensorType);
    if (!model.setUpTo12Bits || !m_config)
        return model.conversionMs;
    return std::min(model.conversionMs, conversionMsAt(std::max(resolutionOf(*m_config), m_wantedBits)));
}

bool ReadingPolicy::leadsUpToPowerOnValue() const
{
    return !isFailedReading(m_lastValid) && std::abs(kPowerOnReading - m_lastValid) <= kLargestStepC;
}
