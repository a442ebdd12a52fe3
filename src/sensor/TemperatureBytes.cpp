/*
 * Fetches eight scratchpad bytes through the adapter, unaddressed or by ROM code, and picks the
 * needed ones in one shared helper.
 */
#include "sensor/TemperatureBytes.h"

#include "sensor/Adapter.h"

#include <array>

namespace {
TemperatureBytes fromScratchpad(const std::array<std::uint8_t, 8>& buf)
{
    // The order must match the fields of TemperatureBytes; bytes 2, 3 and 5 are dropped.
    return TemperatureBytes{buf[0], buf[1], buf[4], buf[6], buf[7]};
}
} // namespace

std::optional<TemperatureBytes> readTemperatureBytes(Adapter& adapter)
{
    std::array<std::uint8_t, 8> buf{};
    if (adapter.kpReadMemDS1820(buf.data()) == 0)
        return std::nullopt;
    return fromScratchpad(buf);
}

std::optional<TemperatureBytes> readTemperatureBytes(Adapter& adapter, const QString& rom)
{
    std::array<std::uint8_t, 8> buf{};
    if (adapter.kpReadMemROM(rom, buf.data()) == 0)
        return std::nullopt;
    return fromScratchpad(buf);
}
