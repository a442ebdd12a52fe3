#pragma once

#include "core/Resolution.h"

#include <QString>

#include <cstdint>
#include <optional>

class Adapter;

// The resolutions a DS18B20 offers (core/Resolution reads and makes its configuration byte).
inline constexpr int kFewestResolutionBits = 9;
inline constexpr int kMostResolutionBits = 12;
// The configuration byte that selects a resolution, the other bits as the datasheet has them (bits 0-4
// read 1, bit 7 reads 0).
inline constexpr std::uint8_t kFixedConfigBits = 0x1F;

// The resolution one sensor really measures at: its configuration byte as the scratchpad reads back
// now (after the program wrote it, whatever it wrote). nullopt when the read fails or the model has no
// resolution the program sets (SensorModel::setUpTo12Bits; a DS18S20 always converts as at 12 bits).
// The measuring loop's wait follows this.
std::optional<int> readResolution(Adapter& adapter, const QString& rom, std::uint8_t SensorType);

// What "save to the sensor" came to.
enum class SaveOutcome {
    Saved,         // copied into the EEPROM, and a recall reads it back
    AlreadyStored, // the EEPROM held it already: nothing was copied
    Ignored,       // the sensor reads back another resolution than was written (a clone fixed at 12
                   // bits reads 0x7F): nothing was copied
    NotKept,       // copied, but a recall reads back the old resolution (an EEPROM worn out)
    NotOffered,    // the model has no resolution the program sets (DS18S20, DS1820), or bits not 9..12
    NoEepromCalls, // the adapter library has no EEPROM calls (reachesEeprom)
    Failed,        // a read, write, copy or recall did not go through
};

struct SaveResult
{
    SaveOutcome outcome = SaveOutcome::Failed;
    std::optional<int> bits; // what the sensor measures at afterwards, as read back; nullopt: not known
    bool copied = false;     // COPY SCRATCHPAD was sent
    // The configuration byte read back right after the resolution's was written: the clone check's
    // evidence (ConfigurationChange{configurationFor(bits, kFixedConfigBits), *writtenReadBack}).
    std::optional<std::uint8_t> writtenReadBack;
};

// Puts `bits` into the sensor's EEPROM, which it powers up with: reads the EEPROM (RECALL E², then the
// scratchpad), writes TH and TL as they are there with the resolution's configuration into the
// scratchpad and reads it back; copies (COPY SCRATCHPAD) only when the sensor took the resolution and the
// EEPROM's differs, then recalls and reads back to confirm. The EEPROM's cells take a limited number of
// writes: nothing is ever copied when nothing differs. Afterwards the scratchpad holds the resolution
// asked for wherever the sensor takes it, as the measuring loop's set-up would leave it.
SaveResult saveResolution(Adapter& adapter, const QString& rom, std::uint8_t SensorType, int bits);

// The outcome as the user reads it ("%1" in a text: the bits read back).
QString saveResultText(const SaveResult& result);
