#pragma once

#include <cstdint>
#include <optional>

class QString;

class Adapter;

// The scratchpad bytes a reading needs: b0 and b1 (the temperature), the configuration byte (byte 4, which
// holds a DS18B20's resolution), b6 and b7 (COUNT REMAIN and COUNT PER °C of a DS1820/DS18S20).
struct TemperatureBytes
{
    std::uint8_t b0 = 0;
    std::uint8_t b1 = 0;
    std::uint8_t config = 0;
    std::uint8_t b6 = 0;
    std::uint8_t b7 = 0;
};

// Reads the first eight scratchpad bytes; nullopt when the read failed.
std::optional<TemperatureBytes> readTemperatureBytes(Adapter& adapter);

// The same of the device with ROM code `rom`, addressed.
std::optional<TemperatureBytes> readTemperatureBytes(Adapter& adapter, const QString& rom);
