#include "W1Bus.h"

#include "W1Sysfs.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <unistd.h>

namespace kp36kernel {
namespace {

constexpr const char* kBulkFile = "therm_bulk_read";
// The kernel acts on exactly this text, newline included.
constexpr const char* kBulkTrigger = "trigger\n";
// What therm_bulk_read reads back once the trigger's write has ended: no bulk conversion pending, so
// the kernel did not take it (no thermometer that supports it, or the bus was busy).
constexpr std::string_view kNoBulkPending = "0";

std::chrono::steady_clock::time_point now()
{
    return std::chrono::steady_clock::now();
}

std::string_view firstLine(std::string_view text)
{
    return text.substr(0, text.find('\n'));
}

} // namespace

bool W1Bus::open(const std::string& folder)
{
    close();
    if (!isFolder(folder) || ::access(folder.c_str(), R_OK | X_OK) != 0)
        return false;
    m_folder = folder;
    return true;
}

void W1Bus::close()
{
    m_folder.clear();
    m_sensors.clear();
    m_bulk.reset();
    m_owed.clear();
}

bool W1Bus::present() const
{
    return isOpen() && isFolder(m_folder);
}

std::vector<RomCode> W1Bus::devices()
{
    if (!present())
        return {};
    const auto names = deviceFolders(m_folder);
    forgetAbsent(names);
    std::vector<RomCode> roms;
    roms.reserve(names.size());
    for (const std::string& name : names)
        roms.push_back(*romOfFolderName(name));
    return roms;
}

std::optional<RomCode> W1Bus::onlyDevice()
{
    const auto roms = devices();
    return roms.size() == 1 ? std::optional(roms.front()) : std::nullopt;
}

void W1Bus::forgetAbsent(const std::vector<std::string>& names)
{
    std::set<RomCode> present;
    for (const std::string& name : names)
        present.insert(*romOfFolderName(name));
    std::erase_if(m_sensors, [&](const auto& entry) { return !present.count(entry.first); });
    std::erase_if(m_owed, [&](const RomCode& rom) { return !present.count(rom); });
}

W1Sensor* W1Bus::sensor(const RomCode& rom)
{
    if (const auto known = m_sensors.find(rom); known != m_sensors.end()) {
        if (known->second->present())
            return known->second.get();
        // Gone: whatever it still owed belongs to no sensor any more, even once its folder is back.
        m_sensors.erase(known);
        m_owed.erase(rom);
        return nullptr;
    }
    if (!present())
        return nullptr;
    const auto names = deviceFolders(m_folder);
    const auto name = std::ranges::find(names, rom, [](const std::string& n) { return *romOfFolderName(n); });
    if (name == names.end())
        return nullptr;
    auto opened = std::make_unique<W1Sensor>();
    if (!opened->open(m_folder + '/' + *name))
        return nullptr;
    return m_sensors.emplace(rom, std::move(opened)).first->second.get();
}

bool W1Bus::convertAll()
{
    m_bulk.reset();
    m_owed.clear();
    std::set<RomCode> thermometers;
    for (const RomCode& rom : devices()) {
        if (isThermometerFamily(rom[0]))
            thermometers.insert(rom);
    }
    // A conversion started for the previous round and never read would hand its old text to this one.
    for (auto& [rom, sensor] : m_sensors)
        sensor->dropConversion();
    if (thermometers.empty())
        return false;
    // One thermometer converts by its own read, exactly as on a port of its own.
    if (thermometers.size() > 1 && startBulk()) {
        m_owed = std::move(thermometers);
        return true;
    }
    return startEach(thermometers);
}

bool W1Bus::startBulk()
{
    const std::string file = m_folder + '/' + kBulkFile;
    // The kernel lets only root write there unless the file's mode was widened; without it each
    // thermometer converts on its own.
    if (::access(file.c_str(), W_OK) != 0)
        return false;
    auto write = m_files.startWrite(file, kBulkTrigger);
    if (!write)
        return false;
    m_bulk = Bulk{std::move(write), now() + W1Sensor::kReadAllowance};
    return true;
}

bool W1Bus::startEach(const std::set<RomCode>& roms)
{
    m_owed.clear();
    const auto start = now();
    m_roundEnd = start + static_cast<int>(roms.size()) * W1Sensor::kReadAllowance;
    for (const RomCode& rom : roms) {
        W1Sensor* thermometer = sensor(rom);
        if (thermometer && thermometer->startConversion(m_roundEnd))
            m_owed.insert(rom);
    }
    return !m_owed.empty();
}

void W1Bus::settleBulk()
{
    if (!m_bulk)
        return;
    const Bulk bulk = *std::exchange(m_bulk, std::nullopt);
    const auto written = BackgroundReader::collect(*bulk.write, bulk.deadline);
    if (!written) {
        if (now() >= bulk.deadline) {
            // The write is stuck in the kernel, and with it the bus: the round's reads fail at once.
            m_roundEnd = now();
            return;
        }
        startEach(std::exchange(m_owed, {}));
        return;
    }
    // The kernel answers every trigger as written; therm_bulk_read tells whether it took: 1 while
    // converted sensors are still to be read, 0 with no bulk conversion pending.
    std::optional<std::string> state;
    if (auto read = m_files.start(m_folder + '/' + kBulkFile))
        state = BackgroundReader::collect(*read, now() + W1Sensor::kReadAllowance);
    if (state && firstLine(*state) == kNoBulkPending) {
        startEach(std::exchange(m_owed, {}));
        return;
    }
    // Each read takes only the scratchpad now; it gets the allowance of a conversion all the same,
    // since a sensor that missed the bulk conversion converts on its read.
    m_roundEnd = now() + static_cast<int>(m_owed.size()) * W1Sensor::kReadAllowance;
}

bool W1Bus::convert(const RomCode& rom)
{
    settleBulk();
    m_owed.erase(rom);
    W1Sensor* thermometer = sensor(rom);
    return thermometer != nullptr && thermometer->startConversion();
}

bool W1Bus::readScratchpad(const RomCode& rom, Scratchpad& pad)
{
    settleBulk();
    W1Sensor* thermometer = sensor(rom);
    if (!thermometer)
        return false;
    const bool owed = m_owed.erase(rom) != 0;
    // A round given up (its bulk conversion stuck in the kernel) starts no more reads on the bus.
    if (owed && now() >= m_roundEnd && !thermometer->conversionPending())
        return false;
    return thermometer->readScratchpad(pad, owed ? m_roundEnd : Deadline::max());
}

bool W1Bus::writeScratchpad(const RomCode& rom, std::uint8_t th, std::uint8_t tl, std::uint8_t config)
{
    W1Sensor* thermometer = sensor(rom);
    return thermometer != nullptr && thermometer->writeScratchpad(th, tl, config);
}

bool W1Bus::saveToEeprom(const RomCode& rom)
{
    W1Sensor* thermometer = sensor(rom);
    return thermometer != nullptr && thermometer->saveToEeprom();
}

bool W1Bus::restoreFromEeprom(const RomCode& rom)
{
    W1Sensor* thermometer = sensor(rom);
    return thermometer != nullptr && thermometer->restoreFromEeprom();
}

PowerSupply W1Bus::powerSupply(const RomCode& rom)
{
    W1Sensor* thermometer = sensor(rom);
    return thermometer != nullptr ? thermometer->powerSupply() : PowerSupply::Unknown;
}

} // namespace kp36kernel
