#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// Whether a DS18B20 behaves as the genuine chip is documented to, from what the program saw of it. Each
// check compares one documented behaviour; one whose evidence was not seen (or cannot tell a clone from
// the genuine chip) is "not checked", never a mismatch. A pure rule: the caller gathers the evidence.

// The checks, in the order they are listed.
enum class CloneCheckItem {
    RomPattern,    // the genuine chip's code is 28-xx-xx-xx-xx-00-00-crc (bytes 5 and 6 zero)
    ReservedBytes, // scratchpad bytes 5 and 7 read 0xFF and 0x10
    Byte6,         // after a conversion byte 6 is 0x10 − (byte 0 & 0x0F)
    Configuration, // the resolution read back after a write is the one written
    PowerUp,       // the scratchpad reads 85.0 °C (0x0550) after power-up
};
inline constexpr std::size_t kCloneCheckItems = 5;

enum class CheckOutcome { NotChecked, Matched, Mismatched };

// A configuration byte written into the scratchpad and what the sensor read back afterwards.
struct ConfigurationChange
{
    std::uint8_t written = 0;
    std::uint8_t readBack = 0;
};

struct CloneEvidence
{
    std::array<std::uint8_t, 8> rom{}; // family code first, CRC last
    // Scratchpad bytes 0..7 read after a conversion the program started.
    std::optional<std::array<std::uint8_t, 8>> afterConversion;
    std::optional<ConfigurationChange> configurationChange;
    // Scratchpad bytes 0..7 read after the sensor powered up, before any conversion.
    std::optional<std::array<std::uint8_t, 8>> afterPowerUp;
};

struct CloneCheckResult
{
    bool applicable = false; // a DS18B20 by its family code; the checks are that chip's
    std::array<CheckOutcome, kCloneCheckItems> outcomes{};

    CheckOutcome outcome(CloneCheckItem item) const { return outcomes.at(static_cast<std::size_t>(item)); }
    bool any(CheckOutcome wanted) const;
};

CloneCheckResult checkClone(const CloneEvidence& evidence);

// "похоже на подлинный" where everything checked matched; else what did not match, one item a line;
// then the checks that could not be made. "не проверено" alone where nothing could be checked.
QString cloneCheckText(const CloneCheckResult& result);
