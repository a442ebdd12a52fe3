#include "W1Sensor.h"

#include "W1Sysfs.h"

#include <algorithm>
#include <utility>

#include <unistd.h>

namespace kp36kernel {
namespace {

// The two resolution bits of the configuration byte: 9 bits plus their value.
constexpr std::uint8_t kResolutionBits = 0x60;
constexpr int kResolutionShift = 5;
constexpr int kFewestBits = 9;
// The alarm range the kernel accepts; it clips other values and puts the lower one into TL.
constexpr int kLowestAlarm = -55;
constexpr int kHighestAlarm = 125;

bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

} // namespace

bool W1Sensor::open(const std::string& folder)
{
    close();
    if (!isFolder(folder) || ::access(folder.c_str(), R_OK | X_OK) != 0)
        return false;
    m_folder = folder;
    m_rom = romOfFolderName(lastPathPart(folder));
    return true;
}

void W1Sensor::close()
{
    m_folder.clear();
    m_rom.reset();
    m_pending.reset();
    m_settings.reset();
}

bool W1Sensor::isThermometer() const
{
    return m_rom && isThermometerFamily((*m_rom)[0]);
}

bool W1Sensor::present() const
{
    return isOpen() && isFolder(m_folder);
}

std::string W1Sensor::attribute(const char* name) const
{
    return m_folder + '/' + name;
}

bool W1Sensor::readRom(RomCode& rom) const
{
    if (!m_rom || !present())
        return false;
    rom = *m_rom;
    return true;
}

std::optional<W1Sensor::PendingRead> W1Sensor::startRead(Deadline deadline)
{
    auto read = m_reader.start(attribute("w1_slave"));
    if (!read)
        return std::nullopt;
    return PendingRead{std::move(read), deadline};
}

bool W1Sensor::startConversion()
{
    return startConversion(std::chrono::steady_clock::now() + kReadAllowance);
}

bool W1Sensor::startConversion(Deadline deadline)
{
    m_pending.reset();
    if (!isThermometer() || !present())
        return false;
    m_pending = startRead(deadline);
    return m_pending.has_value();
}

bool W1Sensor::readScratchpad(Scratchpad& pad, Deadline latest)
{
    std::optional<PendingRead> read;
    read.swap(m_pending);
    if (!isThermometer() || !present())
        return false;
    if (!read)
        read = startRead(std::chrono::steady_clock::now() + kReadAllowance);
    if (!read)
        return false;
    // Past the deadline the read counts as failed; its thread is left to the kernel, and the next
    // reading starts a read of its own.
    const auto text = BackgroundReader::collect(*read->read, std::min(read->deadline, latest));
    // A folder gone meanwhile: whatever the read gave belongs to a sensor no longer there.
    const auto parsed = text && present() ? scratchpadOfW1Slave(*text) : std::nullopt;
    if (!parsed)
        return false;
    pad = *parsed;
    m_settings = {pad[2], pad[3], pad[4]};
    return true;
}

PowerSupply W1Sensor::powerSupply()
{
    if (!isThermometer() || !present())
        return PowerSupply::Unknown;
    // Asked on the bus, behind any conversion the kernel has under way there.
    auto read = m_reader.start(attribute("ext_power"));
    if (!read)
        return PowerSupply::Unknown;
    const auto text = BackgroundReader::collect(*read, std::chrono::steady_clock::now() + kReadAllowance);
    // "1" external, "0" parasite, "-<errno>" when the sensor did not answer.
    if (!text || text->empty() || (text->size() > 1 && (*text)[1] != '\n'))
        return PowerSupply::Unknown;
    if ((*text)[0] == '1')
        return PowerSupply::External;
    if ((*text)[0] == '0')
        return PowerSupply::Parasite;
    return PowerSupply::Unknown;
}

bool W1Sensor::writeScratchpad(std::uint8_t th, std::uint8_t tl, std::uint8_t config)
{
    if (!isThermometer() || !present())
        return false;
    const bool hasConfig = thermometerFamily((*m_rom)[0])->hasConfiguration;
    const auto known = m_settings;
    if ((!known || (*known)[0] != th || (*known)[1] != tl) && !writeAlarms(th, tl))
        return false;
    if (hasConfig && (!known || ((*known)[2] ^ config) & kResolutionBits) && !writeResolution(config))
        return false;
    if (known) {
        const auto newConfig =
            static_cast<std::uint8_t>(((*known)[2] & ~kResolutionBits) | (config & kResolutionBits));
        m_settings = {th, tl, hasConfig ? newConfig : (*known)[2]};
    }
    return true;
}

std::string W1Sensor::eepromCommandFile() const
{
    for (const char* name : {"eeprom_cmd", "eeprom"}) {
        if (std::string path = attribute(name); exists(path))
            return path;
    }
    return {};
}

bool W1Sensor::saveToEeprom()
{
    if (!isThermometer() || !present())
        return false;
    const std::string command = eepromCommandFile();
    // Kernels before the command file saved to EEPROM on a 0 written to w1_slave.
    return command.empty() ? writeAttribute(attribute("w1_slave"), "0\n") : writeAttribute(command, "save\n");
}

bool W1Sensor::restoreFromEeprom()
{
    if (!isThermometer() || !present())
        return false;
    const std::string command = eepromCommandFile();
    m_settings.reset();
    return !command.empty() && writeAttribute(command, "restore\n");
}

bool W1Sensor::writeAlarms(std::uint8_t th, std::uint8_t tl)
{
    const int high = static_cast<std::int8_t>(th);
    const int low = static_cast<std::int8_t>(tl);
    // Values the kernel would clip or swap would not land as asked.
    if (low < kLowestAlarm || high > kHighestAlarm || low > high)
        return false;
    return writeAttribute(attribute("alarms"), std::to_string(low) + ' ' + std::to_string(high) + '\n');
}

bool W1Sensor::writeResolution(std::uint8_t config)
{
    const int bits = kFewestBits + ((config & kResolutionBits) >> kResolutionShift);
    const std::string text = std::to_string(bits) + '\n';
    const std::string resolution = attribute("resolution");
    // Kernels before the resolution attribute took the number of bits written to w1_slave.
    return writeAttribute(exists(resolution) ? resolution : attribute("w1_slave"), text);
}

bool W1Sensor::writeAttribute(const std::string& path, const std::string& text)
{
    // The kernel sends a setting to the sensor on the bus, behind any conversion under way there; a write
    // it never lets end fails here in time, as a stuck read does.
    auto write = m_reader.startWrite(path, text);
    return write &&
           BackgroundReader::collect(*write, std::chrono::steady_clock::now() + kReadAllowance).has_value();
}

} // namespace kp36kernel
