#include "TemperatureBytes.h"

#include "Adapter.h"

#include <array>

bool readTemperatureBytes(Adapter& adapter, std::uint8_t& b0, std::uint8_t& b1, std::uint8_t& b6,
                          std::uint8_t& b7)
{
    std::array<std::uint8_t, 8> buf{};
    const bool ok = adapter.kpReadMemDS1820(buf.data()) != 0;
    b0 = buf[0];
    b1 = buf[1];
    b6 = buf[6];
    b7 = buf[7];
    return ok;
}
