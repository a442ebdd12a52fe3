#pragma once

#include "OneWireLink.h"

#include <array>
#include <cstdint>

namespace kp36kernel {

using RomCode = std::array<std::uint8_t, 8>;    // family code first, CRC last
using Scratchpad = std::array<std::uint8_t, 9>; // eight data bytes and their CRC

// The commands of the single device on the bus, each addressed by SKIP ROM except READ ROM. Each one
// gives up within about half a second, so a silent adapter never holds up the caller. A transfer spoilt
// on the line (wrong echo, CRC mismatch, no presence) is tried again, at most three times in all.
bool readRom(OneWireLink& link, RomCode& rom);
bool startConversion(OneWireLink& link);
bool readScratchpad(OneWireLink& link, Scratchpad& pad);
bool writeScratchpad(OneWireLink& link, std::uint8_t th, std::uint8_t tl, std::uint8_t config);

} // namespace kp36kernel
