#include "PortMap.h"

#include "W1Sysfs.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <set>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kp36kernel {
namespace {

constexpr int kBlockSize = 32;

struct DeviceBlock
{
    int firstPort;
    const char* prefix;
};
constexpr DeviceBlock kBlocks[] = {{1, "/dev/ttyS"}, {33, "/dev/ttyUSB"}, {65, "/dev/ttyACM"}};

std::string_view trimmed(std::string_view s)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// "COMn" with n in 1..kHighestPort, or 0.
int portNumber(std::string_view name)
{
    if (name.size() < 4 || name.size() > 6)
        return 0;
    for (int i = 0; i < 3; ++i) {
        if ((name[i] & ~0x20) != "COM"[i])
            return 0;
    }
    int n = 0;
    const auto digits = name.substr(3);
    if (digits.front() < '0' || digits.front() > '9')
        return 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size() || n < 1 || n > kHighestPort)
        return 0;
    return n;
}

std::map<int, std::string> overridesFromEnvironment()
{
    const char* text = std::getenv("KP36_PORTS");
    return text ? parsePortOverrides(text) : std::map<int, std::string>{};
}

std::string builtinPath(int port)
{
    for (const auto& block : kBlocks) {
        if (port >= block.firstPort && port < block.firstPort + kBlockSize)
            return block.prefix + std::to_string(port - block.firstPort);
    }
    return {};
}

bool isCharDevice(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// The kernel creates ttyS nodes for every possible slot; only those with a UART behind them are ports.
// sysfs tells without opening the device, which could be busy or slow to open.
bool hasUart(int index)
{
    std::ifstream typeFile("/sys/class/tty/ttyS" + std::to_string(index) + "/type");
    int type = 0;
    if (typeFile >> type)
        return type != PORT_UNKNOWN;

    const std::string path = "/dev/ttyS" + std::to_string(index);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    serial_struct info{};
    const bool real = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return real;
}

// The thermometer folders present now by their port numbers: those the variable does not name, in the
// order of their names, on the numbers from kFirstW1Port it leaves free.
std::map<int, std::string> w1Ports(const std::map<int, std::string>& overrides)
{
    std::set<std::string_view> pinned;
    for (const auto& [port, path] : overrides)
        pinned.insert(lastPathPart(path));
    const std::string root = w1Root();
    std::map<int, std::string> ports;
    int port = kFirstW1Port;
    for (const std::string& name : thermometerFolders(root)) {
        if (pinned.count(name))
            continue;
        while (port <= kHighestPort && overrides.count(port))
            ++port;
        if (port > kHighestPort)
            break;
        ports[port++] = (root + '/').append(name);
    }
    return ports;
}

} // namespace

std::map<int, std::string> parsePortOverrides(std::string_view text)
{
    std::map<int, std::string> ports;
    while (!text.empty()) {
        const auto cut = text.find(';');
        const auto entry = text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);

        const auto equals = entry.find('=');
        if (equals == std::string_view::npos)
            continue;
        const int port = portNumber(trimmed(entry.substr(0, equals)));
        const auto path = trimmed(entry.substr(equals + 1));
        if (port != 0 && !path.empty())
            ports[port] = std::string(path);
    }
    return ports;
}

std::string portPath(int port)
{
    if (port >= kFirstW1BusPort && port <= kHighestW1BusPort)
        return busMasterFolder(w1Root(), port - kFirstW1BusPort + 1);
    const auto overrides = overridesFromEnvironment();
    if (const auto it = overrides.find(port); it != overrides.end())
        return it->second;
    if (port >= kFirstW1Port) {
        const auto sensors = w1Ports(overrides);
        const auto it = sensors.find(port);
        return it != sensors.end() ? it->second : std::string();
    }
    return builtinPath(port);
}

std::vector<int> availablePorts()
{
    const auto overrides = overridesFromEnvironment();
    const auto sensors = w1Ports(overrides);
    std::vector<int> ports;
    for (int port = 1; port <= kHighestPort; ++port) {
        if (const auto it = overrides.find(port); it != overrides.end()) {
            if (isCharDevice(it->second) || isFolder(it->second))
                ports.push_back(port);
            continue;
        }
        if (sensors.count(port)) {
            ports.push_back(port);
            continue;
        }
        const std::string path = builtinPath(port);
        if (path.empty() || !isCharDevice(path))
            continue;
        if (port < 1 + kBlockSize && !hasUart(port - 1))
            continue;
        ports.push_back(port);
    }
    for (int master : busMasters(w1Root())) {
        const int port = kFirstW1BusPort + master - 1;
        if (port <= kHighestW1BusPort)
            ports.push_back(port);
    }
    return ports;
}

std::string portName(int port)
{
    if (port < kFirstW1BusPort || port > kHighestW1BusPort)
        return {};
    return "w1 bus " + std::to_string(port - kFirstW1BusPort + 1);
}

} // namespace kp36kernel
