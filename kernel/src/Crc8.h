#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kp36kernel {

// CRC-8 of the 1-Wire devices (polynomial x^8 + x^5 + x^4 + 1, reflected, start value 0).
// Running it over a block that ends with its own CRC gives 0.
std::uint8_t crc8(std::span<const std::uint8_t> bytes);

} // namespace kp36kernel
