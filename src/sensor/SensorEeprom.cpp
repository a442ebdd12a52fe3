/*
 * Reads the resolution a sensor measures at and saves a new one to its EEPROM, addressing the
 * device by ROM code. The EEPROM is reached only through the scratchpad: a recall loads the stored
 * settings there, and a read then fetches them. A save builds on this in a fixed order of recall,
 * write, read back, copy and second recall, and its result carries what was learned up to the step
 * that ended it.
 */
#include "sensor/SensorEeprom.h"

#include "core/SensorModels.h"
#include "core/Texts.h"
#include "sensor/Adapter.h"

#include <array>

namespace {

// Scratchpad bytes 2, 3 and 4: TH, TL and the configuration.
struct Settings
{
    std::uint8_t th = 0;
    std::uint8_t tl = 0;
    std::uint8_t config = 0;
};

std::optional<Settings> readSettings(Adapter& adapter, const QString& rom)
{
    std::array<std::uint8_t, 8> pad{};
    if (adapter.kpReadMemROM(rom, pad.data()) == 0)
        return std::nullopt;
    return Settings{pad[2], pad[3], pad[4]};
}

// The EEPROM's settings: recalled into the scratchpad, then read.
std::optional<Settings> readEeprom(Adapter& adapter, const QString& rom)
{
    if (adapter.kpRecallEepromROM(rom) == 0)
        return std::nullopt;
    return readSettings(adapter, rom);
}

// Looks at the resolution bits alone: 0x7F and 0xFF count as equal, while 0x1F and 0x7F differ by
// 0x60.
bool sameResolution(std::uint8_t a, std::uint8_t b)
{
    return ((a ^ b) & kResolutionMask) == 0;
}

} // namespace

std::optional<int> readResolution(Adapter& adapter, const QString& rom, std::uint8_t SensorType)
{
    if (!modelOf(SensorType).setUpTo12Bits)
        return std::nullopt;
    // Read without a recall, which would replace the resolution in force with the stored one.
    const auto settings = readSettings(adapter, rom);
    if (!settings)
        return std::nullopt;
    return resolutionOf(settings->config);
}

SaveResult saveResolution(Adapter& adapter, const QString& rom, std::uint8_t SensorType, int bits)
{
    if (!modelOf(SensorType).setUpTo12Bits || bits < kFewestResolutionBits || bits > kMostResolutionBits)
        return {SaveOutcome::NotOffered, std::nullopt, false, std::nullopt};
    if (!adapter.reachesEeprom())
        return {SaveOutcome::NoEepromCalls, std::nullopt, false, std::nullopt};
    const std::uint8_t wanted = configurationFor(bits, kFixedConfigBits);
    // Must come before the write, since the recall overwrites the scratchpad.
    const auto stored = readEeprom(adapter, rom);
    if (!stored)
        return {};
    // TH and TL stay as the EEPROM has them: only the resolution is the user's to change here.
    if (adapter.kpWriteScratchpadROM(rom, stored->th, stored->tl, wanted) == 0)
        return {};
    const auto taken = readSettings(adapter, rom);
    if (!taken)
        return {};
    // Failed stands until a later step changes it, so a refused copy returns it together with the
    // bits already read back.
    SaveResult result{SaveOutcome::Failed, resolutionOf(taken->config), false, taken->config};
    if (!sameResolution(taken->config, wanted)) {
        result.outcome = SaveOutcome::Ignored;
        return result;
    }
    // Compares with the settings recalled before the write; the scratchpad holds the wanted value
    // by now and no longer shows what the EEPROM has.
    if (sameResolution(stored->config, wanted)) {
        result.outcome = SaveOutcome::AlreadyStored;
        return result;
    }
    result.copied = adapter.kpCopyScratchpadROM(rom) != 0;
    if (!result.copied)
        return result;
    // Without the recall, the read would only return the bytes just written.
    const auto confirmed = readEeprom(adapter, rom);
    if (!confirmed) {
        result.bits.reset(); // the recall may have put the old resolution back
        return result;
    }
    if (sameResolution(confirmed->config, wanted)) {
        result.outcome = SaveOutcome::Saved;
        return result;
    }
    // The recall brought the old resolution back: the scratchpad gets the one asked for again, as the
    // set-up at power-up gives it.
    result.outcome = SaveOutcome::NotKept;
    result.bits = resolutionOf(confirmed->config);
    // If this write or the read after it fails, bits keeps the recalled value: with 10 wanted and
    // 12 recalled, it stays 12.
    if (adapter.kpWriteScratchpadROM(rom, confirmed->th, confirmed->tl, wanted) != 0) {
        if (const auto again = readSettings(adapter, rom))
            result.bits = resolutionOf(again->config);
    }
    return result;
}

QString saveResultText(const SaveResult& result)
{
    // Empty when the bits are unknown, which saveResolution leaves only with outcomes whose texts
    // take no number.
    const QString bits = result.bits ? QString::number(*result.bits) : QString();
    switch (result.outcome) {
    case SaveOutcome::Saved:
        return Texts::EepromSaved.arg(bits);
    case SaveOutcome::AlreadyStored:
        return Texts::EepromAlreadyStored.arg(bits);
    case SaveOutcome::Ignored:
        return Texts::EepromIgnored.arg(bits);
    case SaveOutcome::NotKept:
        return Texts::EepromNotKept;
    case SaveOutcome::NotOffered:
        return Texts::EepromNotOffered;
    case SaveOutcome::NoEepromCalls:
        return Texts::EepromNoCalls;
    case SaveOutcome::Failed:
        break;
    }
    return Texts::EepromFailed;
}
