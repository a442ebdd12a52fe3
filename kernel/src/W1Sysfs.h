#pragma once

#include "DeviceCommands.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kp36kernel {

// The Linux kernel's own 1-Wire masters (w1-gpio, ds2490, ds2482 ...) show each device they find as a
// folder "<ff>-<id>" under /sys/bus/w1/devices: the family code and the 48-bit serial in hex. For the
// thermometers its w1_therm driver adds a w1_slave file whose read converts and reads the scratchpad.

// The folder that holds the device folders: KP36_W1_ROOT when set, else /sys/bus/w1/devices.
std::string w1Root();

// A family the thermometer driver serves, and whether its scratchpad has a configuration byte with
// resolution bits.
struct ThermometerFamily
{
    std::uint8_t code;
    bool hasConfiguration;
};

// The row of a family the thermometer driver serves (DS18S20, DS1822, DS18B20, DS1825, DS28EA00); null
// for any other family.
const ThermometerFamily* thermometerFamily(std::uint8_t family);

// True for the families the thermometer driver serves.
bool isThermometerFamily(std::uint8_t family);

// The ROM code in bus order (family, serial least significant byte first, CRC) of a device folder name,
// in either case of hex digits; nullopt for any other name.
std::optional<RomCode> romOfFolderName(std::string_view name);

// At most this many device folders are taken from one folder: more than any bus the kernel's masters
// serve, and a bound on what a strange tree makes the library list and keep.
constexpr std::size_t kMostDevices = 64;

// Names of the device folders ("<ff>-<id>", any family) in folder, in ascending order, at most
// kMostDevices of them.
std::vector<std::string> deviceFolders(const std::string& folder);

// Names of the thermometer folders under root, in ascending order.
std::vector<std::string> thermometerFolders(const std::string& root);

// The number N of a bus master's folder name "w1_bus_masterN" (the kernel counts its masters from 1 and
// gives a new one the lowest number free); nullopt for any other name.
std::optional<int> busMasterNumber(std::string_view name);

// The numbers of the bus master folders under root, in ascending order.
std::vector<int> busMasters(const std::string& root);

// The folder of bus master N under root.
std::string busMasterFolder(const std::string& root, int master);

// The scratchpad of a w1_slave text ("72 01 4b 46 7f ff 0e 10 57 : crc=57 YES" on its first line):
// nullopt unless the kernel says YES, all nine bytes are there, their CRC holds and they are not all zero
// (what a shorted line reads as).
std::optional<Scratchpad> scratchpadOfW1Slave(std::string_view text);

// The last part of a path, without trailing slashes.
std::string_view lastPathPart(std::string_view path);

// A folder, or a link to one (sysfs lists devices as links).
bool isFolder(const std::string& path);

// One write of the whole text, as `echo text > path` does; no file is created. Where the kernel acts on
// the write (a setting sent to the sensor, a conversion), the call lasts as long as it does.
bool writeText(const std::string& path, const std::string& text);

} // namespace kp36kernel
