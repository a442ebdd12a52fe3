#pragma once

#include "BackgroundReader.h"
#include "BusMaster.h"
#include "DeviceCommands.h"
#include "SerialPort.h"

#include <array>
#include <chrono>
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
    // A w1_slave read takes the conversion time (750 ms at most for these sensors at their finest
    // resolution, more where conv_time was raised for a slow clone) and a few ms on the bus. A read still
    // under way after this is taken as stuck in the kernel: the call fails rather than hold up its caller.
    static constexpr auto kReadAllowance = std::chrono::milliseconds(1500);

    // Takes the folder for the following operations. False when it is missing or cannot be read.
    bool open(const std::string& folder);
    // Harmless when nothing is open; a read still under way finishes unseen.
    void close();
    bool isOpen() const { return !m_folder.empty(); }
    // Open, and the folder is there now.
    bool present() const;

    // The ROM code of the folder's name, with its CRC worked out; false while the folder is missing.
    bool readRom(RomCode& rom) const;
    // Starts the kernel's conversion: the read of w1_slave that performs it, given up kReadAllowance from
    // now, or at deadline where the kernel has other conversions to do first.
    bool startConversion();
    bool startConversion(Deadline deadline);
    // Forgets a conversion started and not yet read, so that the next read is one of its own.
    void dropConversion() { m_pending.reset(); }
    bool conversionPending() const { return m_pending.has_value(); }
    // The scratchpad of the read a conversion started, or of a read of its own when none is pending;
    // given up at latest if that comes before the read's own allowance.
    bool readScratchpad(Scratchpad& pad, Deadline latest = Deadline::max());
    // The sensor's supply as the kernel's ext_power tells it (a read that asks the sensor); Unknown where
    // the kernel has no such file or its answer is an error.
    PowerSupply powerSupply();
    // Writes what differs from the sensor's last known settings: the alarm bytes through the `alarms`
    // attribute, the resolution through `resolution` or, on older kernels, through w1_slave. False when
    // the kernel refuses (writes take root there) or has no way to set it.
    bool writeScratchpad(std::uint8_t th, std::uint8_t tl, std::uint8_t config);
    // The kernel's copy of the scratchpad into the sensor's EEPROM: `eeprom_cmd` "save" (named `eeprom`
    // in the kernels of mid-2020), or w1_slave "0" on kernels before either. False when the kernel refuses.
    bool saveToEeprom();
    // The kernel's recall of the EEPROM into the scratchpad: `eeprom_cmd` "restore". False where the kernel
    // has no such command, or refuses. The settings known are forgotten: the next read tells them.
    bool restoreFromEeprom();

private:
    struct PendingRead
    {
        std::shared_ptr<BackgroundReader::Read> read;
        Deadline deadline;
    };

    bool isThermometer() const;
    std::string attribute(const char* name) const;
    // Nullopt when the reader refuses: too many earlier reads are stuck in the kernel.
    std::optional<PendingRead> startRead(Deadline deadline);
    bool writeAlarms(std::uint8_t th, std::uint8_t tl);
    bool writeResolution(std::uint8_t config);
    bool writeAttribute(const std::string& path, const std::string& text);
    // The EEPROM's command file of this kernel; empty where it has none.
    std::string eepromCommandFile() const;

    std::string m_folder;
    std::optional<RomCode> m_rom;
    std::optional<PendingRead> m_pending;
    // TH, TL and the configuration byte as last read or written.
    std::optional<std::array<std::uint8_t, 3>> m_settings;
    BackgroundReader m_reader;
};

} // namespace kp36kernel
