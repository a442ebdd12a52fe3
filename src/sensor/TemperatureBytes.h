#pragma once

#include <cstdint>

class Adapter;

// Reads the first eight scratchpad bytes and hands out the four the decoding needs: b0, b1 (the
// temperature), b6 and b7 (COUNT REMAIN and COUNT PER °C of a DS1820/DS18S20). The bytes are set
// whether or not the read succeeded; use them only when it returns true.
bool readTemperatureBytes(Adapter& adapter, std::uint8_t& b0, std::uint8_t& b1, std::uint8_t& b6,
                          std::uint8_t& b7);
