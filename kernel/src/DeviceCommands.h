#pragma once

#include "BusMaster.h"

#include <cstdint>

namespace kp36kernel {

// The commands of the single device on the bus, each addressed by SKIP ROM except the ROM read. Each one
// gives up within about half a second, so a silent adapter never holds up the caller. A transfer spoilt
// on the line (wrong echo, CRC mismatch, no presence) is tried again, at most three times in all.
bool readRom(BusMaster& bus, RomCode& rom);
// Where the adapter has a strong pull-up, a parasite-powered device (READ POWER SUPPLY, asked once
// while the adapter stays the same) gets it from the last bit of CONVERT T until the next command.
bool startConversion(BusMaster& bus);
bool readScratchpad(BusMaster& bus, Scratchpad& pad);
bool writeScratchpad(BusMaster& bus, std::uint8_t th, std::uint8_t tl, std::uint8_t config);

} // namespace kp36kernel
