#include "W1Sysfs.h"

#include "Crc8.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kp36kernel {
namespace {

constexpr const char* kDefaultRoot = "/sys/bus/w1/devices";
// The library keeps its own list rather than the program's model table, which it does not link; only
// the DS18S20 (and the DS1820 of the same family) has no configuration byte: its byte 4 is reserved.
constexpr ThermometerFamily kThermometerFamilies[] = {
    {0x10, false}, // DS18S20, DS1820
    {0x22, true},  // DS1822
    {0x28, true},  // DS18B20
    {0x3B, true},  // DS1825, MAX31850
    {0x42, true},  // DS28EA00
};
// "ff-" and twelve digits of the 48-bit serial.
constexpr std::size_t kFamilyDigits = 2;
constexpr std::size_t kSerialDigits = 12;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Two hex digits at the start of text as a byte.
std::optional<std::uint8_t> hexByte(std::string_view text)
{
    if (text.size() < 2)
        return std::nullopt;
    const int high = hexDigit(text[0]);
    const int low = hexDigit(text[1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(high << 4 | low);
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Names of the device folders in folder whose family passes, in ascending order, at most kMostDevices.
template <typename FamilyTest>
std::vector<std::string> deviceFoldersOf(const std::string& folder, FamilyTest passes)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const auto rom = romOfFolderName(name);
        if (rom && passes((*rom)[0]) && isFolder(folder + '/' + entry->d_name))
            names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    if (names.size() > kMostDevices)
        names.resize(kMostDevices);
    return names;
}

} // namespace

std::string w1Root()
{
    const char* root = std::getenv("KP36_W1_ROOT");
    return root && *root ? root : kDefaultRoot;
}

const ThermometerFamily* thermometerFamily(std::uint8_t family)
{
    const auto* it = std::ranges::find(kThermometerFamilies, family, &ThermometerFamily::code);
    return it != std::end(kThermometerFamilies) ? it : nullptr;
}

bool isThermometerFamily(std::uint8_t family)
{
    return thermometerFamily(family) != nullptr;
}

std::optional<RomCode> romOfFolderName(std::string_view name)
{
    if (name.size() != kFamilyDigits + 1 + kSerialDigits || name[kFamilyDigits] != '-')
        return std::nullopt;
    RomCode rom{};
    const auto family = hexByte(name);
    if (!family)
        return std::nullopt;
    rom[0] = *family;
    // The name shows the serial most significant digit first; on the bus its low byte comes first.
    const std::string_view serial = name.substr(kFamilyDigits + 1);
    for (std::size_t i = 0; i < kSerialDigits / 2; ++i) {
        const auto byte = hexByte(serial.substr(kSerialDigits - 2 * (i + 1)));
        if (!byte)
            return std::nullopt;
        rom[1 + i] = *byte;
    }
    rom[7] = crc8(std::span(rom).first(7));
    return rom;
}

std::vector<std::string> deviceFolders(const std::string& folder)
{
    return deviceFoldersOf(folder, [](std::uint8_t) { return true; });
}

std::vector<std::string> thermometerFolders(const std::string& root)
{
    return deviceFoldersOf(root, isThermometerFamily);
}

std::optional<int> busMasterNumber(std::string_view name)
{
    constexpr std::string_view kPrefix = "w1_bus_master";
    if (!startsWith(name, kPrefix))
        return std::nullopt;
    const std::string_view digits = name.substr(kPrefix.size());
    int n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || digits.front() == '0' || error != std::errc() ||
        end != digits.data() + digits.size())
        return std::nullopt;
    return n;
}

std::vector<int> busMasters(const std::string& root)
{
    std::vector<int> masters;
    DIR* dir = ::opendir(root.c_str());
    if (!dir)
        return masters;
    while (const dirent* entry = ::readdir(dir)) {
        const auto n = busMasterNumber(entry->d_name);
        if (n && isFolder(root + '/' + entry->d_name))
            masters.push_back(*n);
    }
    ::closedir(dir);
    std::sort(masters.begin(), masters.end());
    return masters;
}

std::string busMasterFolder(const std::string& root, int master)
{
    return root + "/w1_bus_master" + std::to_string(master);
}

std::optional<Scratchpad> scratchpadOfW1Slave(std::string_view text)
{
    Scratchpad pad{};
    for (std::uint8_t& byte : pad) {
        const auto value = hexByte(text);
        if (!value || text.size() < 3 || text[2] != ' ')
            return std::nullopt;
        byte = *value;
        text.remove_prefix(3);
    }
    constexpr std::string_view kVerdict = ": crc=";
    if (!startsWith(text, kVerdict) || !hexByte(text.substr(kVerdict.size())))
        return std::nullopt;
    text.remove_prefix(kVerdict.size() + 2);
    if (!startsWith(text, " YES") || (text.size() > 4 && text[4] != '\n'))
        return std::nullopt;
    const bool allZero = std::all_of(pad.begin(), pad.end(), [](std::uint8_t b) { return b == 0; });
    if (crc8(pad) != 0 || allZero)
        return std::nullopt;
    return pad;
}

std::string_view lastPathPart(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool writeText(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    ssize_t n = 0;
    do {
        n = ::write(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    const bool closed = ::close(fd) == 0;
    return n == static_cast<ssize_t>(text.size()) && closed;
}

bool isFolder(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace kp36kernel
