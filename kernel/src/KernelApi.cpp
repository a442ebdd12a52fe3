// The library's C entry points: one port at a time, every call serialised. A port is a serial device
// with a 1-Wire line on it, a thermometer the kernel's own 1-Wire master shows as a sysfs folder, or all
// the devices of one such master.
#include "KP36Kernel.h"

#include "DeviceCommands.h"
#include "PortMap.h"
#include "SerialBus.h"
#include "W1Bus.h"
#include "W1Sensor.h"
#include "W1Sysfs.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kp36kernel;

namespace {

std::mutex g_mutex;
SerialBus g_serial;
W1Sensor g_sensor;
W1Bus g_bus;
// The codes the last search of the open serial port found: guesses for the next one, and whether the
// devices changed since.
std::vector<RomCode> g_found;

// Text results live until the same operation is called again on the same thread.
const uint16_t* toUtf16(std::u16string& buffer, std::string_view ascii)
{
    buffer.assign(ascii.begin(), ascii.end());
    return reinterpret_cast<const uint16_t*>(buffer.c_str());
}

std::string hexText(const RomCode& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

// A ROM code given as 16 hex digits of UTF-16, family code first; nullopt for anything else.
std::optional<RomCode> romOf(const uint16_t* text)
{
    if (text == nullptr)
        return std::nullopt;
    RomCode rom{};
    for (std::size_t i = 0; i < rom.size() * 2; ++i) {
        const uint16_t c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            return std::nullopt; // the terminating zero too soon, or not a digit
        rom.at(i / 2) = static_cast<std::uint8_t>((rom.at(i / 2) << 4) | digit);
    }
    if (text[rom.size() * 2] != 0)
        return std::nullopt;
    return rom;
}

// The scratchpad from whichever kind of port is open.
bool readOpenPortScratchpad(Scratchpad& pad)
{
    if (g_bus.isOpen()) {
        const auto only = g_bus.onlyDevice();
        return only && g_bus.readScratchpad(*only, pad);
    }
    if (g_sensor.isOpen())
        return g_sensor.readScratchpad(pad);
    BusMaster* bus = g_serial.bus();
    return bus != nullptr && readScratchpad(*bus, pad);
}

int32_t powerCode(PowerSupply supply)
{
    switch (supply) {
    case PowerSupply::External:
        return KP36_POWER_EXTERNAL;
    case PowerSupply::Parasite:
        return KP36_POWER_PARASITE;
    case PowerSupply::Unknown:
        break;
    }
    return KP36_POWER_UNKNOWN;
}

std::uint8_t lowByte(int32_t v)
{
    return static_cast<std::uint8_t>(v & 0xFF);
}
} // namespace

extern "C" {

const uint16_t* kpCOMPortList(void)
{
    thread_local std::u16string buffer;
    std::string text;
    for (int port : availablePorts()) {
        if (!text.empty())
            text += ':';
        text += "COM" + std::to_string(port);
        // A port shown by a name of its own: "COM129=w1 bus 1".
        if (const std::string name = portName(port); !name.empty())
            text += '=' + name;
    }
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.InnerPointer): buffer is thread_local, outlives the call
    return toUtf16(buffer, text);
}

int32_t kpInit(int32_t port)
{
    std::lock_guard lock(g_mutex);
    g_found.clear();
    g_serial.close();
    g_sensor.close();
    g_bus.close();
    if (port < 1 || port > kHighestW1BusPort)
        return 0;
    const std::string path = portPath(port);
    if (path.empty())
        return 0;
    if (busMasterNumber(lastPathPart(path)))
        return g_bus.open(path) ? 1 : 0;
    return (isFolder(path) ? g_sensor.open(path) : g_serial.open(path)) ? 1 : 0;
}

int32_t kpDone(void)
{
    std::lock_guard lock(g_mutex);
    g_found.clear();
    g_serial.close();
    g_sensor.close();
    g_bus.close();
    return 1;
}

const uint16_t* kpReadSN(void)
{
    thread_local std::u16string buffer;
    std::lock_guard lock(g_mutex);
    if (g_bus.isOpen()) {
        const auto only = g_bus.onlyDevice();
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.InnerPointer): buffer is thread_local, outlives the call
        return toUtf16(buffer, only ? hexText(*only) : std::string());
    }
    RomCode rom{};
    BusMaster* bus = g_sensor.isOpen() ? nullptr : g_serial.bus();
    const bool read = g_sensor.isOpen() ? g_sensor.readRom(rom) : bus != nullptr && readRom(*bus, rom);
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.InnerPointer): buffer is thread_local, outlives the call
    return toUtf16(buffer, read ? hexText(rom) : std::string());
}

int32_t kpConvertTempDS1820(void)
{
    std::lock_guard lock(g_mutex);
    if (g_bus.isOpen())
        return g_bus.convertAll() ? 1 : 0;
    if (g_sensor.isOpen())
        return g_sensor.startConversion() ? 1 : 0;
    BusMaster* bus = g_serial.bus();
    return bus != nullptr && startConversion(*bus) ? 1 : 0;
}

int32_t kpReadMemDS1820(uint8_t* buf)
{
    std::lock_guard lock(g_mutex);
    Scratchpad pad{};
    if (buf == nullptr || !readOpenPortScratchpad(pad))
        return 0;
    std::copy_n(pad.begin(), 8, buf);
    return 1;
}

int32_t kpReadScratchpadDS1820(uint8_t* th, uint8_t* tl, uint8_t* config)
{
    std::lock_guard lock(g_mutex);
    Scratchpad pad{};
    if (!readOpenPortScratchpad(pad))
        return 0;
    // A caller that passes no place for a byte does not want it.
    if (th)
        *th = pad[2];
    if (tl)
        *tl = pad[3];
    if (config)
        *config = pad[4];
    return 1;
}

int32_t kpWriteScratchpadDS1820(int32_t th, int32_t tl, int32_t config)
{
    std::lock_guard lock(g_mutex);
    const auto low = [](int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
    if (g_bus.isOpen()) {
        const auto only = g_bus.onlyDevice();
        return only && g_bus.writeScratchpad(*only, low(th), low(tl), low(config)) ? 1 : 0;
    }
    if (g_sensor.isOpen())
        return g_sensor.writeScratchpad(low(th), low(tl), low(config)) ? 1 : 0;
    BusMaster* bus = g_serial.bus();
    return bus != nullptr && writeScratchpad(*bus, low(th), low(tl), low(config)) ? 1 : 0;
}

int32_t kpAdapterKind(void)
{
    std::lock_guard lock(g_mutex);
    return g_sensor.isOpen() || g_bus.isOpen() ? KP36_ADAPTER_KERNEL_BUS : g_serial.kind();
}

// --- Every device on a bus of several ---
// Each function has a branch for the kernel's bus ports first, then the serial port's.

const uint16_t* kpSearchROM(void)
{
    thread_local std::u16string buffer;
    std::lock_guard lock(g_mutex);
    std::string text;
    const auto add = [&text](const RomCode& rom) {
        if (!text.empty())
            text += ':';
        text += hexText(rom);
    };
    if (g_bus.isOpen()) {
        for (const RomCode& rom : g_bus.devices())
            add(rom);
    } else if (RomCode rom{}; g_sensor.isOpen()) {
        if (g_sensor.readRom(rom))
            add(rom);
    } else if (BusMaster* bus = g_serial.bus()) {
        std::vector<RomCode> found;
        if (!searchRom(*bus, g_found, found))
            found.clear();
        // Other devices may draw their power otherwise: the next conversion asks the bus again.
        if (found != g_found)
            bus->notePowerSupply(PowerSupply::Unknown);
        g_found = found;
        for (const RomCode& rom : found)
            add(rom);
    }
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.InnerPointer): buffer is thread_local, outlives the call
    return toUtf16(buffer, text);
}

int32_t kpConvertAll(void)
{
    std::lock_guard lock(g_mutex);
    if (g_bus.isOpen())
        return g_bus.convertAll() ? 1 : 0;
    if (g_sensor.isOpen())
        return g_sensor.startConversion() ? 1 : 0;
    BusMaster* bus = g_serial.bus();
    return bus != nullptr && startConversion(*bus) ? 1 : 0;
}

int32_t kpConvertROM(const uint16_t* rom)
{
    std::lock_guard lock(g_mutex);
    const std::optional<RomCode> code = romOf(rom);
    if (!code)
        return 0;
    if (g_bus.isOpen())
        return g_bus.convert(*code) ? 1 : 0;
    if (RomCode own{}; g_sensor.isOpen())
        return g_sensor.readRom(own) && own == *code && g_sensor.startConversion() ? 1 : 0;
    BusMaster* bus = g_serial.bus();
    return bus != nullptr && startConversion(*bus, *code) ? 1 : 0;
}

int32_t kpReadMemROM(const uint16_t* rom, uint8_t* buf)
{
    std::lock_guard lock(g_mutex);
    const std::optional<RomCode> code = romOf(rom);
    if (!code || buf == nullptr)
        return 0;
    Scratchpad pad{};
    bool read = false;
    if (g_bus.isOpen()) {
        read = g_bus.readScratchpad(*code, pad);
    } else if (RomCode own{}; g_sensor.isOpen()) {
        read = g_sensor.readRom(own) && own == *code && g_sensor.readScratchpad(pad);
    } else {
        BusMaster* bus = g_serial.bus();
        read = bus != nullptr && readScratchpad(*bus, pad, *code);
    }
    if (!read)
        return 0;
    std::copy_n(pad.begin(), 8, buf);
    return 1;
}

int32_t kpWriteScratchpadROM(const uint16_t* rom, int32_t th, int32_t tl, int32_t config)
{
    std::lock_guard lock(g_mutex);
    const std::optional<RomCode> code = romOf(rom);
    if (!code)
        return 0;
    if (g_bus.isOpen())
        return g_bus.writeScratchpad(*code, lowByte(th), lowByte(tl), lowByte(config)) ? 1 : 0;
    if (RomCode own{}; g_sensor.isOpen())
        return g_sensor.readRom(own) && own == *code &&
                       g_sensor.writeScratchpad(lowByte(th), lowByte(tl), lowByte(config))
                   ? 1
                   : 0;
    BusMaster* bus = g_serial.bus();
    return bus != nullptr && writeScratchpad(*bus, lowByte(th), lowByte(tl), lowByte(config), *code) ? 1 : 0;
}

int32_t kpPowerSupplyROM(const uint16_t* rom)
{
    std::lock_guard lock(g_mutex);
    const std::optional<RomCode> code = romOf(rom);
    if (!code)
        return KP36_POWER_UNKNOWN;
    if (g_bus.isOpen())
        return powerCode(g_bus.powerSupply(*code));
    if (RomCode own{}; g_sensor.isOpen())
        return g_sensor.readRom(own) && own == *code ? powerCode(g_sensor.powerSupply()) : KP36_POWER_UNKNOWN;
    BusMaster* bus = g_serial.bus();
    return bus != nullptr ? powerCode(readPowerSupply(*bus, *code)) : KP36_POWER_UNKNOWN;
}

// --- A device's EEPROM ---

int32_t kpCopyScratchpadROM(const uint16_t* rom)
{
    std::lock_guard lock(g_mutex);
    const std::optional<RomCode> code = romOf(rom);
    if (!code)
        return 0;
    if (g_bus.isOpen())
        return g_bus.saveToEeprom(*code) ? 1 : 0;
    if (RomCode own{}; g_sensor.isOpen())
        return g_sensor.readRom(own) && own == *code && g_sensor.saveToEeprom() ? 1 : 0;
    BusMaster* bus = g_serial.bus();
    return bus != nullptr && copyScratchpad(*bus, *code) ? 1 : 0;
}

int32_t kpRecallEepromROM(const uint16_t* rom)
{
    std::lock_guard lock(g_mutex);
    const std::optional<RomCode> code = romOf(rom);
    if (!code)
        return 0;
    if (g_bus.isOpen())
        return g_bus.restoreFromEeprom(*code) ? 1 : 0;
    if (RomCode own{}; g_sensor.isOpen())
        return g_sensor.readRom(own) && own == *code && g_sensor.restoreFromEeprom() ? 1 : 0;
    BusMaster* bus = g_serial.bus();
    return bus != nullptr && recallEeprom(*bus, *code) ? 1 : 0;
}

} // extern "C"
