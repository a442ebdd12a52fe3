#pragma once

#include "BackgroundReader.h"
#include "DeviceCommands.h"
#include "SerialPort.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kp36kernel {

// A thermometer on the kernel's 1-Wire bus, addressed through its sysfs folder. The kernel owns the bus,
// so nothing is locked; the folder is looked at anew by each operation, so a sensor that was unplugged
// fails at once and works again as soon as the kernel shows its folder again.
class W1Sensor
{
public:
    // Takes the folder for the following operations. False when it is missing or cannot be read.
    bool open(const std::string& folder);
    // Harmless when nothing is open; a read still under way finishes unseen.
    void close();
    bool isOpen() const { return !m_folder.empty(); }

    // The ROM code of the folder's name, with its CRC worked out; false while the folder is missing.
    bool readRom(RomCode& rom) const;
    // Starts the kernel's conversion: the read of w1_slave that performs it.
    bool startConversion();
    // The scratchpad of the read a conversion started, or of a read of its own when none is pending.
    bool readScratchpad(Scratchpad& pad);
    // Writes what differs from the sensor's last known settings: the alarm bytes through the `alarms`
    // attribute, the resolution through `resolution` or, on older kernels, through w1_slave. False when
    // the kernel refuses (writes take root there) or has no way to set it.
    bool writeScratchpad(std::uint8_t th, std::uint8_t tl, std::uint8_t config);

private:
    struct PendingRead
    {
        std::shared_ptr<BackgroundReader::Read> read;
        Deadline deadline;
    };

    bool isThermometer() const;
    bool present() const;
    std::string attribute(const char* name) const;
    // Nullopt when the reader refuses: too many earlier reads are stuck in the kernel.
    std::optional<PendingRead> startRead();
    bool writeAlarms(std::uint8_t th, std::uint8_t tl) const;
    bool writeResolution(std::uint8_t config) const;

    std::string m_folder;
    std::optional<RomCode> m_rom;
    std::optional<PendingRead> m_pending;
    // TH, TL and the configuration byte as last read or written.
    std::optional<std::array<std::uint8_t, 3>> m_settings;
    BackgroundReader m_reader;
};

} // namespace kp36kernel
