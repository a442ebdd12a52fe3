/*
 * Brings a sensor's scratchpad to the wanted resolution by reading its settings, comparing the
 * configuration and writing only on a difference.
 */
#include "sensor/SensorSetup.h"

#include "sensor/Adapter.h"

#include <array>

void setUpSensor(Adapter& adapter, std::uint8_t SensorType, int bits)
{
    if (!modelOf(SensorType).setUpTo12Bits)
        return;
    std::uint8_t th = 0;
    std::uint8_t tl = 0;
    std::uint8_t config = 0;
    // The read must come first: needsSetUp judges the configuration it fills in.
    if (adapter.kpReadScratchpadDS1820(&th, &tl, &config) == 0 || !needsSetUp(SensorType, config, bits))
        return;
    adapter.kpWriteScratchpadDS1820(th, tl, configurationFor(bits, config));
}

void setUpSensor(Adapter& adapter, std::uint8_t SensorType, const QString& rom, int bits)
{
    if (!modelOf(SensorType).setUpTo12Bits)
        return;
    std::array<std::uint8_t, 8> buf{};
    if (adapter.kpReadMemROM(rom, buf.data()) == 0 || !needsSetUp(SensorType, buf[4], bits))
        return;
    // TH and TL go back as read because one write carries all three bytes.
    adapter.kpWriteScratchpadROM(rom, buf[2], buf[3], configurationFor(bits, buf[4]));
}
