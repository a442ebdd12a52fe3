#pragma once

#include "BackgroundReader.h"
#include "BusMaster.h"
#include "W1Sensor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kp36kernel {

// The devices of one of the kernel's 1-Wire bus masters as one port. The master's folder
// (w1_bus_masterN) holds a folder for each device it found; each thermometer among them is served by a
// W1Sensor on that folder, so a ROM code only ever reaches this master's device of that code, and the
// devices come and go with their folders.
//
// A conversion of every thermometer goes through the master's therm_bulk_read where the kernel offers it
// (kernel 5.10 and later, once a thermometer is on the bus) and lets this user write there (root only,
// unless the file's mode was widened): one CONVERT T for the bus; the write lasts the conversion time,
// so it runs on a thread of its own while the caller waits out that time, and each thermometer's
// w1_slave then reads the scratchpad without converting again. Otherwise every thermometer's own
// conversion starts at once, and the kernel, which lets one at a time onto its bus, performs them one
// after another.
class W1Bus
{
public:
    // Takes the master's folder for the following operations. False when it is missing or cannot be
    // read.
    bool open(const std::string& folder);
    // Harmless when nothing is open; reads and writes under way finish unseen.
    void close();
    bool isOpen() const { return !m_folder.empty(); }

    // The ROM codes of the master's devices now, of any family, in the order of their folder names;
    // empty while the master's folder is missing.
    std::vector<RomCode> devices();
    // The ROM code of the master's only device; nullopt with none or several.
    std::optional<RomCode> onlyDevice();

    // Starts the conversion of every thermometer of the master. False when none is there or none could
    // start.
    bool convertAll();
    // Starts the conversion of one thermometer only. False when it is not on this master's bus.
    bool convert(const RomCode& rom);
    // The scratchpad of one thermometer: from the conversion started for it, or of a read of its own.
    bool readScratchpad(const RomCode& rom, Scratchpad& pad);
    // Writes one thermometer's settings as W1Sensor does.
    bool writeScratchpad(const RomCode& rom, std::uint8_t th, std::uint8_t tl, std::uint8_t config);
    // One thermometer's EEPROM, as W1Sensor saves and restores it.
    bool saveToEeprom(const RomCode& rom);
    bool restoreFromEeprom(const RomCode& rom);
    // One thermometer's supply, as the kernel's ext_power tells it.
    PowerSupply powerSupply(const RomCode& rom);

private:
    struct Bulk
    {
        std::shared_ptr<BackgroundReader::Read> write;
        Deadline deadline;
    };

    bool present() const;
    // The sensor of rom on this bus, opened on its folder; null while the folder is missing.
    W1Sensor* sensor(const RomCode& rom);
    // Drops the sensors whose folders are gone, and with them any conversion they still owed.
    void forgetAbsent(const std::vector<std::string>& names);
    bool startBulk();
    // Starts the conversion of each of roms; those started owe their reads to the current round.
    bool startEach(const std::set<RomCode>& roms);
    // Waits for the bulk conversion's write to end and learns from therm_bulk_read whether it took.
    void settleBulk();

    std::string m_folder;
    std::map<RomCode, std::unique_ptr<W1Sensor>> m_sensors;
    BackgroundReader m_files; // the bulk conversion's write and the read of its outcome
    std::optional<Bulk> m_bulk;
    // The thermometers whose reads the last conversion of every thermometer still owes, and when their
    // reads are given up: each one's allowance, counted from the start, one after another, as the
    // kernel performs them. A stuck bus so holds up one round for that long, not each read.
    std::set<RomCode> m_owed;
    Deadline m_roundEnd{};
};

} // namespace kp36kernel
