#include "sensor/ReadingPolicy.h"
#include "core/Types.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr double k85 = ReadingPolicy::kPowerOnReading;

// One cycle of a run: the readings kept before it, what its conversions would say, and what the policy
// makes of them.
struct CycleCase
{
    const char* name;
    std::vector<double> before;  // readings settled in earlier cycles of the run (kNoReading: a failure)
    std::vector<double> answers; // what the cycle's conversions say, in order, if asked
    std::size_t conversions;     // conversions the cycle makes
    double kept;
    bool setUpDue; // before the next conversion
};

// Rules: an 85.0 within 10 °C of the run's last valid reading is kept at once. Any other 85.0 (none before
// it, or a failure since) takes three power-on answers in a row; a conversion saying anything else before
// that is what the sensor says now, and shows that it has just powered up again (set-up due).
const CycleCase kCycles[] = {
    {"NoPowerOnValue", {25.0}, {25.0625}, 1, 25.0625, false},
    {"RoseThere", {84.9}, {k85}, 1, k85, false},
    {"ATenDegreeStep", {75.0}, {k85}, 1, k85, false},
    {"FellThere", {95.0}, {k85}, 1, k85, false},
    {"AfterAWiderStepOnce", {74.9}, {k85, 74.9}, 2, 74.9, true},
    {"After25Once", {25.0}, {k85, 25.0625}, 2, 25.0625, true},
    {"After25Twice", {25.0}, {k85, k85, 25.0625}, 3, 25.0625, true},
    {"After25ThreeTimes", {25.0}, {k85, k85, k85, 25.0625}, 3, k85, false},
    {"AfterAFailure", {84.9, kNoReading}, {k85, 84.9}, 2, 84.9, true},
    {"AfterAFailureThreeTimes", {84.9, kNoReading}, {k85, k85, k85}, 3, k85, true},
    {"FirstOfARun", {}, {k85, 25.0}, 2, 25.0, true},
    {"FirstOfARunThreeTimes", {}, {k85, k85, k85}, 3, k85, false},
    // A failure refutes it too; the set-up waits for the sensor to answer again.
    {"ThenAFailure", {25.0}, {k85, kNoReading}, 2, kNoReading, false},
    {"ABelievedOneLeadsOn", {25.0, k85}, {k85}, 1, k85, false},
};
} // namespace

TEST(ReadingPolicy, PowerOnValueIsBelievedWhenReadingsLedUpToItOrThreeConversionsSayIt)
{
    for (const CycleCase& c : kCycles) {
        SCOPED_TRACE(c.name);
        ReadingPolicy policy;
        policy.takeSetUpDue(); // the run's own, before its first conversion
        for (double t : c.before)
            policy.settle(std::span(&t, 1));
        policy.takeSetUpDue(); // before this cycle's first conversion

        std::size_t conversions = 1;
        while (policy.needsAnotherConversion(std::span(c.answers).first(conversions))) {
            ++conversions;
            ASSERT_LE(conversions, c.answers.size()) << "asks for more than the case holds";
        }
        EXPECT_EQ(conversions, c.conversions);
        EXPECT_EQ(policy.settle(std::span(c.answers).first(conversions)), c.kept);
        EXPECT_EQ(policy.takeSetUpDue(), c.setUpDue);
    }
}

TEST(ReadingPolicy, SetUpFirstAndWhenADS18B20ShowsItLostItsResolution)
{
    ReadingPolicy policy;
    EXPECT_TRUE(policy.takeSetUpDue()) << "a run starts with the set-up";
    EXPECT_FALSE(policy.takeSetUpDue()) << "once";

    const double reading = 25.0;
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
