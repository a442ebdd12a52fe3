/*
 * Judges a DS18B20 on five documented behaviours and words the verdict for the user. checkClone
 * hands each small rule its own part of the evidence and stores the outcome under its item;
 * cloneCheckText then turns those outcomes into lines. The rules keep no state and read no sensor
 * themselves: evidence that was not gathered arrives as an empty optional and ends as NotChecked.
 */
#include "core/CloneCheck.h"

#include "core/Texts.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr std::uint8_t kFamilyDS18B20 = 0x28;
constexpr std::uint8_t kReservedByte5 = 0xFF;
constexpr std::uint8_t kReservedByte7 = 0x10;
constexpr std::uint8_t kByte6Base = 0x10;
constexpr std::uint8_t kPowerUpByte6 = 0x0C;
constexpr std::uint8_t kLowNibble = 0x0F;
// +85.0 °C in sixteenths: the genuine chip's power-up value.
constexpr std::uint8_t kPowerUpLsb = 0x50;
constexpr std::uint8_t kPowerUpMsb = 0x05;
// The configuration byte: R1 R0 select the resolution; bits 0-4 read 1 and bit 7 reads 0.
constexpr std::uint8_t kResolutionBits = 0x60;
constexpr std::uint8_t kFixedMask = 0x9F;
constexpr std::uint8_t kFixedBits = 0x1F;

using Bytes = std::array<std::uint8_t, 8>;

CheckOutcome outcomeOf(bool matched)
{
    return matched ? CheckOutcome::Matched : CheckOutcome::Mismatched;
}

// 85.0 °C with the power-up byte 6: what a conversion that never happened leaves, so its byte 6 tells
// nothing.
bool isPowerUpSignature(const Bytes& pad)
{
    return pad[0] == kPowerUpLsb && pad[1] == kPowerUpMsb && pad[6] == kPowerUpByte6;
}

CheckOutcome romPattern(const Bytes& rom)
{
    return outcomeOf(rom[5] == 0 && rom[6] == 0);
}

// Either pad will do here, since these two bytes are compared with constants that do not depend on
// the temperature.
CheckOutcome reservedBytes(const std::optional<Bytes>& pad)
{
    if (!pad)
        return CheckOutcome::NotChecked;
    return outcomeOf((*pad)[5] == kReservedByte5 && (*pad)[7] == kReservedByte7);
}

CheckOutcome byte6(const std::optional<Bytes>& pad)
{
    // The power-up pad is set aside first: its byte 0 of 0x50 would call for 0x10, and the 0x0C it
    // carries would count as a mismatch.
    if (!pad || isPowerUpSignature(*pad))
        return CheckOutcome::NotChecked;
    // A byte 0 of 0x91 has the low nibble 1, so byte 6 must be 0x10 - 1 = 0x0F.
    return outcomeOf((*pad)[6] == kByte6Base - ((*pad)[0] & kLowNibble));
}

CheckOutcome configuration(const std::optional<ConfigurationChange>& change)
{
    // 12 bits written and read back: a clone fixed at 12 bits does the same.
    if (!change || (change->written & kResolutionBits) == kResolutionBits)
        return CheckOutcome::NotChecked;
    // Both halves must hold: with 0x1F written, a read-back of 0x7F has the fixed bits right but
    // resolution bits of 0x60 instead of 0, so it is a mismatch.
    return outcomeOf((change->readBack & kResolutionBits) == (change->written & kResolutionBits) &&
                     (change->readBack & kFixedMask) == kFixedBits);
}

CheckOutcome powerUp(const std::optional<Bytes>& pad)
{
    if (!pad)
        return CheckOutcome::NotChecked;
    return outcomeOf((*pad)[0] == kPowerUpLsb && (*pad)[1] == kPowerUpMsb);
}

const Text& itemText(std::size_t item)
{
    // Indexed by the numeric value of CloneCheckItem, so the order here must follow the enum;
    // otherwise an outcome is listed under another check's text.
    static constexpr std::array<const Text*, kCloneCheckItems> kTexts = {
        &Texts::CloneRomPattern, &Texts::CloneReservedBytes, &Texts::CloneByte6, &Texts::CloneConfiguration,
        &Texts::ClonePowerUp};
    return *kTexts.at(item);
}

} // namespace

bool CloneCheckResult::any(CheckOutcome wanted) const
{
    return std::ranges::find(outcomes, wanted) != outcomes.end();
}

CloneCheckResult checkClone(const CloneEvidence& evidence)
{
    CloneCheckResult result;
    result.applicable = evidence.rom[0] == kFamilyDS18B20;
    // For another family the outcomes stay at their initial NotChecked.
    if (!result.applicable)
        return result;
    const auto set = [&result](CloneCheckItem item, CheckOutcome outcome) {
        result.outcomes.at(static_cast<std::size_t>(item)) = outcome;
    };
    set(CloneCheckItem::RomPattern, romPattern(evidence.rom));
    set(CloneCheckItem::ReservedBytes,
        reservedBytes(evidence.afterConversion ? evidence.afterConversion : evidence.afterPowerUp));
    set(CloneCheckItem::Byte6, byte6(evidence.afterConversion));
    set(CloneCheckItem::Configuration, configuration(evidence.configurationChange));
    set(CloneCheckItem::PowerUp, powerUp(evidence.afterPowerUp));
    return result;
}

QString cloneCheckText(const CloneCheckResult& result)
{
    if (!result.applicable)
        return Texts::CloneNotApplicable;
    if (!result.any(CheckOutcome::Matched) && !result.any(CheckOutcome::Mismatched))
        return Texts::CloneNothingChecked;
    const auto listOf = [&result](CheckOutcome wanted) {
        QStringList lines;
        for (std::size_t i = 0; i < kCloneCheckItems; ++i) {
            if (result.outcomes.at(i) == wanted)
                lines << Texts::CloneListItem.arg(itemText(i).toString());
        }
        return lines;
    };
    QStringList lines;
    // One mismatch is enough to withhold the genuine line, however many checks matched; matched
    // items are not listed.
    if (result.any(CheckOutcome::Mismatched))
        lines << Texts::CloneMismatches.toString() << listOf(CheckOutcome::Mismatched);
    else
        lines << Texts::CloneLooksGenuine.toString();
    if (result.any(CheckOutcome::NotChecked))
        lines << Texts::CloneNotChecked.toString() << listOf(CheckOutcome::NotChecked);
    return lines.join(QLatin1Char('\n'));
}
