#pragma once

#include "BusMaster.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kp36kernel {

// The devices a function command is for: every one on the bus (SKIP ROM; with one device, that one) or
// the one with this code (MATCH ROM).
using Address = std::optional<RomCode>;

// The commands of the devices on the bus. Each one gives up within about half a second, so a silent
// adapter never holds up the caller. A transfer spoilt on the line (wrong echo, CRC mismatch, no presence)
// is tried again, at most three times in all.
bool readRom(BusMaster& bus, RomCode& rom);
// Where the adapter has a strong pull-up and a device on the bus draws parasite power (READ POWER SUPPLY
// after SKIP ROM, which any such device answers; asked once while the adapter and the devices the search
// found stay the same), the pull-up holds the line from the last bit of CONVERT T until the next command;
// a conversion of one device (MATCH ROM) always gets it there.
bool startConversion(BusMaster& bus, const Address& address = {});
bool readScratchpad(BusMaster& bus, Scratchpad& pad, const Address& address = {});
bool writeScratchpad(BusMaster& bus, std::uint8_t th, std::uint8_t tl, std::uint8_t config,
                     const Address& address = {});
// COPY SCRATCHPAD: TH, TL and the configuration byte of the scratchpad into the device's EEPROM. Where the
// adapter has a strong pull-up it is armed on the command's last bit (a parasite-powered device needs it
// through the write) and held until the next command; either way the call returns after the EEPROM's
// write time, so the next command does not cut the write short. True when the command went out whole;
// whether the EEPROM took it, only RECALL E² and a read tell.
bool copyScratchpad(BusMaster& bus, const Address& address = {});
// RECALL E²: the EEPROM's TH, TL and configuration back into the scratchpad, then read slots until the
// device leaves them at 1 (done). A code no device has reads as done too: the caller reads back.
bool recallEeprom(BusMaster& bus, const Address& address = {});
// READ POWER SUPPLY of the one device; Unknown when the transfer failed. A device that is not there
// leaves the slot high, as one with its own supply does: the caller asks only devices the search found.
PowerSupply readPowerSupply(BusMaster& bus, const RomCode& rom);

// Every device on the bus by SEARCH ROM, in the order the search meets them, each code once; a code whose
// CRC fails (or of all zeros) is left out. `known`: the codes of the last search, which spare a passive
// adapter round trips. False when the search broke off (the adapter silent, the answers making no sense,
// more devices than a bus holds); `found` is empty then. True with none found on a bus without devices.
bool searchRom(BusMaster& bus, std::span<const RomCode> known, std::vector<RomCode>& found);

} // namespace kp36kernel
