#pragma once

#include "DeviceCommands.h"
#include "SerialPort.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kp36kernel {

// Reads small files on a thread of its own. A read of a thermometer's w1_slave blocks in the kernel for
// the whole conversion; started here when the conversion is asked for, it runs while the caller waits
// out the conversion time instead of after it. One read at a time: a request made while one is under
// way is read after it.
class BackgroundReader
{
public:
    BackgroundReader() = default;
    // Waits for a read under way, then stops the thread.
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // Asks for the file at path to be read; the number names the request.
    std::uint64_t start(const std::string& path);
    // The text of request `ticket`, waiting for it until deadline; nullopt when the file could not be
    // read, a later request took its place before it began, or it is still under way at deadline.
    std::optional<std::string> collect(std::uint64_t ticket, Deadline deadline);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread; // started by the first request
    bool m_stopping = false;
    std::string m_path;                // of the newest request
    std::uint64_t m_requested = 0;     // number of the newest request
    std::uint64_t m_taken = 0;         // number of the request read last or being read
    std::uint64_t m_finished = 0;      // number of the request read last
    std::optional<std::string> m_text; // what it read
};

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
        std::uint64_t ticket;
        Deadline deadline;
    };

    bool isThermometer() const;
    bool present() const;
    std::string attribute(const char* name) const;
    PendingRead startRead();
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
