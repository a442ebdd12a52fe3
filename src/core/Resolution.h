#pragma once

#include <cstdint>

// A DS18B20's resolution and what it costs: the configuration byte's bits 5 and 6 (R0, R1) select 9 to
// 12 bits, and the conversion time halves with each bit less (the datasheet's maximum: 93.75 ms at 9 bits
// up to 750 ms at 12).

// Both resolution bits; set = 12 bits.
inline constexpr std::uint8_t kResolutionMask = 0x60;

// The resolution (9..12) a configuration byte selects.
inline constexpr int resolutionOf(std::uint8_t config)
{
    return 9 + ((config & kResolutionMask) >> 5);
}

// `config` with its resolution bits set for `bits` (9..12; any other value gives 12 bits), the other bits
// kept.
inline constexpr std::uint8_t configurationFor(int bits, std::uint8_t config)
{
    const int r = bits >= 9 && bits <= 12 ? bits - 9 : 3;
    return static_cast<std::uint8_t>((config & ~kResolutionMask) | (r << 5));
}

// The longest conversion at `bits` (9..12), in whole milliseconds rounded up: 94, 188, 375, 750.
inline constexpr int conversionMsAt(int bits)
{
    const int r = bits >= 9 && bits <= 12 ? bits - 9 : 3;
    return (750 * (1 << r) + 7) / 8;
}

static_assert(conversionMsAt(12) == 750 && conversionMsAt(11) == 375 && conversionMsAt(10) == 188 &&
              conversionMsAt(9) == 94);
static_assert(configurationFor(10, 0x7F) == 0x3F && configurationFor(12, 0x1F) == 0x7F);
static_assert(resolutionOf(0x7F) == 12 && resolutionOf(0x1F) == 9 && resolutionOf(0x5F) == 11);
