#include "sensor/ReadingPolicy.h"
#include "core/Types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {
using Answer = ReadingPolicy::Answer;
// A scratchpad as read out; none when the conversion or the read-out failed.
using Pad = std::optional<TemperatureBytes>;

constexpr double k85 = ReadingPolicy::kPowerOnReading;
constexpr std::uint8_t k12Bits = 0x7F;
constexpr std::uint8_t k9Bits = 0x1F;

TemperatureBytes sixteenths(double t, std::uint8_t config)
{
    const auto raw = static_cast<std::uint16_t>(std::lround(t * 16));
    return {static_cast<std::uint8_t>(raw & 0xFF), static_cast<std::uint8_t>(raw >> 8), config, 0, 0x10};
}
// A genuine DS18B20's conversion: byte 6 is 0x10 - (LSB & 0x0F).
Pad genuine(double t, std::uint8_t config = k12Bits)
{
    TemperatureBytes b = sixteenths(t, config);
    b.b6 = static_cast<std::uint8_t>(0x10 - (b.b0 & 0x0F));
    return b;
}
// A clone's: byte 6 stays at its power-up value whatever it measured.
Pad clone(double t, std::uint8_t config = k12Bits)
{
    TemperatureBytes b = sixteenths(t, config);
    b.b6 = ReadingPolicy::kPowerUpByte6;
    return b;
}
// A DS18B20's power-on scratchpad: 85.0 with byte 6 at 0x0C (the same for genuine chips and clones).
const Pad kPowerUp = clone(k85);
const Pad kFailure = std::nullopt;
// A DS18S20's: half degrees, COUNT REMAIN, COUNT PER °C. Its power-on bytes read as a real 85.0 does.
Pad ds18s20(std::uint8_t halfDegrees, std::uint8_t countRemain)
{
    return TemperatureBytes{halfDegrees, 0x00, 0xFF, countRemain, 0x10};
}
const Pad kPowerUpDS18S20 = ds18s20(0xAA, 0x0C);

// Three 12-bit conversions whose byte 6 kept the rule and changed: the signature is trusted after them.
const std::vector<Pad> kTrusting = {genuine(25.0), genuine(25.0625), genuine(25.125)};

template <typename T> std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Answer judged(ReadingPolicy& policy, std::uint8_t SensorType, const Pad& pad)
{
    return pad ? policy.judge(SensorType, *pad) : Answer{};
}

// One cycle of a run: the conversions before it (one cycle each), what its conversions would read out,
// and what the policy makes of them.
struct CycleCase
{
    const char* name;
    std::vector<Pad> before;  // earlier cycles of the run, one conversion each
    std::vector<Pad> answers; // what the cycle's conversions read out, in order, if asked
    std::size_t conversions;  // conversions the cycle makes
    double kept;
    // For each set-up, the cycle's conversions made before it; the cycle's count: before the next cycle.
    std::vector<std::size_t> setUps = {};
    std::uint8_t SensorType = kSensorDS18B20;
};

std::vector<std::size_t> oneToEight()
{
    std::vector<std::size_t> v;
    for (std::size_t i = 1; i <= ReadingPolicy::kMostConversions; ++i)
        v.push_back(i);
    return v;
}

// Rules by the values (a DS18B20 whose byte 6 broke the genuine rule, a clone's here, and the DS18S20): an
// 85.0 within 10 °C of the run's last valid reading is kept at once. Any other 85.0 (none before it, or a
// failure since) takes three power-on answers in a row; a conversion saying anything else before that is
// what the sensor says now, and shows that it has just powered up again (set-up due).
// By the signature (a DS18B20 trusted after three 12-bit conversions whose byte 6 kept the rule, with two
// values of it): 85.0 with 0x0C is converted again at once after the set-up, up to eight conversions,
// then the cycle fails; 85.0 with 0x10 is a reading. One 12-bit conversion breaking the rule ends the trust.
// Not yet known either way: 85.0 with 0x0C is converted again as for a trusted sensor, but eight of them
// are believed.
const CycleCase kCycles[] = {
    // --- by the values: a clone, whose byte 6 broke the rule at its first conversion ---
    {"NoPowerOnValue", {clone(25.0)}, {clone(25.0625)}, 1, 25.0625},
    {"RoseThere", {clone(84.9375)}, {kPowerUp}, 1, k85},
    {"ATenDegreeStep", {clone(75.0)}, {kPowerUp}, 1, k85},
    {"FellThere", {clone(95.0)}, {kPowerUp}, 1, k85},
    {"AfterAWiderStepOnce", {clone(74.9375)}, {kPowerUp, clone(74.9375)}, 2, 74.9375, {2}},
    {"After25Once", {clone(25.0)}, {kPowerUp, clone(25.0625)}, 2, 25.0625, {2}},
    {"After25Twice", {clone(25.0)}, {kPowerUp, kPowerUp, clone(25.0625)}, 3, 25.0625, {3}},
    {"After25ThreeTimes", {clone(25.0)}, {kPowerUp, kPowerUp, kPowerUp, clone(25.0625)}, 3, k85},
    {"AfterAFailure", {clone(84.9375), kFailure}, {kPowerUp, clone(84.9375)}, 2, 84.9375, {2}},
    {"AfterAFailureThreeTimes", {clone(84.9375), kFailure}, {kPowerUp, kPowerUp, kPowerUp}, 3, k85, {3}},
    // A failure refutes it too; the set-up waits for the sensor to answer again.
    {"ThenAFailure", {clone(25.0)}, {kPowerUp, kFailure}, 2, kNoReading},
    {"ABelievedOneLeadsOn", {clone(25.0), kPowerUp}, {kPowerUp}, 1, k85},
    // --- by the signature ---
    {"TrustedPowerUpConvertedAgain", kTrusting, {kPowerUp, genuine(25.0625)}, 2, 25.0625, {1}},
    {"TrustedPowerUpsUntilARealAnswer",
     kTrusting,
     {kPowerUp, kPowerUp, kPowerUp, kPowerUp, genuine(25.0625)},
     5,
     25.0625,
     {1, 2, 3, 4}},
    // Never believed, however often it comes: the cycle fails, and the set-up stays due.
    {"TrustedPowerUpsToTheBound", kTrusting, std::vector<Pad>(9, kPowerUp), 8, kNoReading, oneToEight()},
    {"TrustedPowerUpThenAFailure", kTrusting, {kPowerUp, kFailure}, 2, kNoReading, {1}},
    // A real 85.0 is kept at once, however far the reading before it.
    {"TrustedRealEightyFive", kTrusting, {genuine(k85)}, 1, k85},
    {"TrustedRealEightyFiveAfterAPowerUp", kTrusting, {kPowerUp, genuine(k85)}, 2, k85, {1}},
    // --- not yet known: trust has to be earned, not by a byte 6 that never changed, not at 9 bits ---
    {"FirstOfARun", {}, {kPowerUp, genuine(25.0)}, 2, 25.0, {1}},
    {"FirstOfARunToTheBound", {}, std::vector<Pad>(9, kPowerUp), 8, k85, oneToEight()},
    {"TwoConversionsTrustNothing",
     {genuine(25.0), genuine(25.0625)},
     std::vector<Pad>(9, kPowerUp),
     8,
     k85,
     oneToEight()},
    {"AnUnchangedByte6TrustsNothing",
     {genuine(25.0), genuine(25.0), genuine(25.0), genuine(25.0)},
     std::vector<Pad>(9, kPowerUp),
     8,
     k85,
     oneToEight()},
    {"NineBitsTeachNothing",
     {genuine(25.0, k9Bits), genuine(25.5, k9Bits), genuine(25.0, k9Bits), genuine(25.5, k9Bits)},
     std::vector<Pad>(9, kPowerUp),
     8,
     k85,
     std::vector<std::size_t>{0} + oneToEight()},
    // Readings that led up to it, or a real 85.0's byte 6: the values decide.
    {"NotYetKnownLedUpTo", {genuine(84.9375)}, {kPowerUp}, 1, k85},
    {"NotYetKnownRealEightyFive", {}, {genuine(k85), genuine(k85), genuine(k85)}, 3, k85},
    // --- broken: a clone's byte 6 is never trusted ---
    {"ACloneIsNeverTrusted",
     {clone(25.0), clone(25.0625), clone(25.125), clone(25.1875)},
     {kPowerUp, kPowerUp, kPowerUp},
     3,
     k85},
    // One contradiction ends the trust for good; one at 9 bits proves nothing.
    {"TrustLostOnAContradiction",
     kTrusting + std::vector{clone(25.0625)},
     {kPowerUp, kPowerUp, kPowerUp},
     3,
     k85},
    {"TrustNotEarnedBack",
     kTrusting + std::vector{clone(25.0625)} + kTrusting,
     {kPowerUp, kPowerUp, kPowerUp},
     3,
     k85},
    {"TrustLostOnAnOddEightyFive",
     kTrusting + std::vector{Pad{{0x50, 0x05, k12Bits, 0x0D, 0x10}}, genuine(25.0625)},
     {kPowerUp, kPowerUp, kPowerUp},
     3,
     k85},
    {"TrustKeptAtNineBits",
     kTrusting + std::vector{clone(25.0625, k9Bits)},
     {kPowerUp, genuine(25.0625)},
     2,
     25.0625,
     {0, 1}},
    // --- a DS18S20 has no signature to learn ---
    {"DS18S20ByTheValues",
     {ds18s20(0x32, 0x0C), ds18s20(0x32, 0x0B), ds18s20(0x32, 0x0A)},
     {kPowerUpDS18S20, kPowerUpDS18S20, kPowerUpDS18S20},
     3,
     k85,
     {},
     kSensorDS18S20},
    {"DS18S20Restarted",
     {ds18s20(0x32, 0x0C)},
     {kPowerUpDS18S20, ds18s20(0x32, 0x0C)},
     2,
     25.0,
     {2},
     kSensorDS18S20},
};
} // namespace

TEST(ReadingPolicy, PowerOnValueIsNoReadingByItsSignatureOrUnlessTheValuesLeadUpToIt)
{
    for (const CycleCase& c : kCycles) {
        SCOPED_TRACE(c.name);
        ReadingPolicy policy;
        policy.takeSetUpDue(); // the run's own, before its first conversion
        for (const Pad& pad : c.before) {
            const Answer answer = judged(policy, c.SensorType, pad);
            policy.settle(std::span(&answer, 1));
        }

        // The measuring loop's cycle: the set-up when due before each conversion, then the conversion.
        std::vector<Answer> answers;
        std::vector<std::size_t> setUps;
        for (;;) {
            if (policy.takeSetUpDue())
                setUps.push_back(answers.size());
            ASSERT_LT(answers.size(), c.answers.size()) << "asks for more than the case holds";
            answers.push_back(judged(policy, c.SensorType, c.answers[answers.size()]));
            if (!policy.needsAnotherConversion(answers))
                break;
        }
        EXPECT_EQ(answers.size(), c.conversions);
        EXPECT_EQ(policy.settle(answers), c.kept);
        if (policy.takeSetUpDue())
            setUps.push_back(answers.size());
        EXPECT_EQ(setUps, c.setUps);
    }
}

TEST(ReadingPolicy, SetUpFirstAndWhenADS18B20ShowsItLostItsResolution)
{
    ReadingPolicy policy;
    EXPECT_TRUE(policy.takeSetUpDue()) << "a run starts with the set-up";
    EXPECT_FALSE(policy.takeSetUpDue()) << "once";

    const Answer reading{25.0};
    policy.noteConfiguration(kSensorDS18B20, 0x7F); // 12 bits
    policy.noteConfiguration(kSensorDS18S20, 0x1F); // no resolution to set
    policy.settle(std::span(&reading, 1));
    EXPECT_FALSE(policy.takeSetUpDue());

    // Powered up at its stored 9 bits, with nothing else to show for it: the cycle's settling keeps the
    // set-up due.
    policy.noteConfiguration(kSensorDS18B20, 0x1F);
    policy.settle(std::span(&reading, 1));
    EXPECT_TRUE(policy.takeSetUpDue());
    EXPECT_FALSE(policy.takeSetUpDue());
}
