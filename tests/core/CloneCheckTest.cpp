// The clone check: each documented behaviour compared on its own, "not checked" wherever the evidence
// was not seen or cannot tell a clone from the genuine chip, and a verdict only from what was checked.
#include "core/CloneCheck.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Bytes = std::array<std::uint8_t, 8>;
using Outcomes = std::array<CheckOutcome, kCloneCheckItems>;
constexpr auto N = CheckOutcome::NotChecked;
constexpr auto M = CheckOutcome::Matched;
constexpr auto X = CheckOutcome::Mismatched;

constexpr Bytes kGenuineRom = {0x28, 0xB3, 0xA2, 0xC1, 0x08, 0x00, 0x00, 0x72};
// 25.0625 °C: LSB 0x91, so byte 6 = 0x10 − 1.
constexpr Bytes kConverted = {0x91, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x0F, 0x10};
constexpr Bytes kPoweredUp = {0x50, 0x05, 0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10};

struct Case
{
    const char* name;
    std::function<void(CloneEvidence&)> change; // from a genuine chip's evidence, everything seen
    Outcomes expected;                          // RomPattern, ReservedBytes, Byte6, Configuration, PowerUp
};

const Case kCases[] = {
    {"genuine, everything seen", [](CloneEvidence&) {}, {M, M, M, M, M}},
    {"a real 85.0 carries byte 6 = 0x10",
     [](CloneEvidence& e) { e.afterConversion = Bytes{0x50, 0x05, 0x4B, 0x46, 0x7F, 0xFF, 0x10, 0x10}; },
     {M, M, M, M, M}},
    {"9 bits: the low bits of byte 0 read 0",
     [](CloneEvidence& e) { e.afterConversion = Bytes{0x90, 0x01, 0x4B, 0x46, 0x1F, 0xFF, 0x10, 0x10}; },
     {M, M, M, M, M}},
    {"a code whose bytes 5 and 6 are not zero", [](CloneEvidence& e) { e.rom[5] = 0x01; }, {X, M, M, M, M}},
    {"byte 6 left at 0x0C after a conversion",
     [](CloneEvidence& e) { e.afterConversion->at(6) = 0x0C; },
     {M, M, X, M, M}},
    {"reserved byte 5 not 0xFF", [](CloneEvidence& e) { e.afterConversion->at(5) = 0x00; }, {M, X, M, M, M}},
    {"byte 7 not 0x10", [](CloneEvidence& e) { e.afterConversion->at(7) = 0x0C; }, {M, X, M, M, M}},
    // The conversion may never have happened: 85.0 with the power-up byte 6 tells nothing of byte 6.
    {"the power-up bytes read after a conversion",
     [](CloneEvidence& e) { e.afterConversion = kPoweredUp; },
     {M, M, N, M, M}},
    {"fixed at 12 bits: 9 written, 12 read back",
     [](CloneEvidence& e) {
         e.configurationChange = ConfigurationChange{0x1F, 0x7F};
     },
     {M, M, M, X, M}},
    {"the configuration's fixed bits wrong",
     [](CloneEvidence& e) {
         e.configurationChange = ConfigurationChange{0x3F, 0xBF};
     },
     {M, M, M, X, M}},
    // 12 bits read back after 12 were written: a fixed clone does the same.
    {"12 bits written and read back",
     [](CloneEvidence& e) {
         e.configurationChange = ConfigurationChange{0x7F, 0x7F};
     },
     {M, M, M, N, M}},
    {"powers up at 25 °C",
     [](CloneEvidence& e) { e.afterPowerUp = Bytes{0x90, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10}; },
     {M, M, M, M, X}},
    {"only the ROM seen",
     [](CloneEvidence& e) {
         e.afterConversion.reset();
         e.configurationChange.reset();
         e.afterPowerUp.reset();
     },
     {M, N, N, N, N}},
    {"reserved bytes from the power-up read when no conversion was seen",
     [](CloneEvidence& e) {
         e.afterConversion.reset();
         e.afterPowerUp->at(5) = 0x00;
     },
     {M, X, N, M, M}},
};

CloneEvidence genuine()
{
    return {kGenuineRom, kConverted, ConfigurationChange{0x1F, 0x1F}, kPoweredUp};
}

} // namespace

TEST(CloneCheck, EachBehaviourIsComparedOnItsOwn)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CloneEvidence evidence = genuine();
        c.change(evidence);
        const CloneCheckResult result = checkClone(evidence);
        EXPECT_TRUE(result.applicable);
        EXPECT_EQ(result.outcomes, c.expected);
        // The verdict: genuine-looking only with no mismatch, and never from nothing checked.
        const QString text = cloneCheckText(result);
        const bool mismatch = std::ranges::find(c.expected, X) != c.expected.end();
        EXPECT_EQ(text.startsWith(Texts::CloneLooksGenuine.toString()), !mismatch) << text.toStdString();
        EXPECT_EQ(text.contains(Texts::CloneNotChecked.toString()),
                  std::ranges::find(c.expected, N) != c.expected.end())
            << text.toStdString();
    }
}

TEST(CloneCheck, TheTextListsWhatDidNotMatchAndWhatWasNotChecked)
{
    CloneEvidence evidence = genuine();
    evidence.configurationChange = ConfigurationChange{0x1F, 0x7F};
    evidence.afterPowerUp = Bytes{0x90, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10};
    evidence.afterConversion.reset();
    const QString expected =
        QStringList{Texts::CloneMismatches, Texts::CloneListItem.arg(Texts::CloneConfiguration.toString()),
                    Texts::CloneListItem.arg(Texts::ClonePowerUp.toString()), Texts::CloneNotChecked,
                    Texts::CloneListItem.arg(Texts::CloneByte6.toString())}
            .join(QLatin1Char('\n'));
    EXPECT_EQ(cloneCheckText(checkClone(evidence)).toStdString(), expected.toStdString());
}

TEST(CloneCheck, NothingSeenOrAnotherModelGivesNoVerdict)
{
    // A ROM code alone checks its pattern; without one of the family, no check is the DS18B20's.
    CloneEvidence s20 = genuine();
    s20.rom[0] = 0x10;
    const CloneCheckResult other = checkClone(s20);
    EXPECT_FALSE(other.applicable);
    EXPECT_FALSE(other.any(CheckOutcome::Matched));
    EXPECT_FALSE(other.any(CheckOutcome::Mismatched));
    EXPECT_EQ(cloneCheckText(other), Texts::CloneNotApplicable.toString());

    CloneCheckResult none;
    none.applicable = true;
    EXPECT_EQ(cloneCheckText(none), Texts::CloneNothingChecked.toString());
}
