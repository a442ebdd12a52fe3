// kp36-bussim: a simulated adapter with one sensor on a pseudo-terminal, for trying the program by hand.
//
//     kp36-bussim /tmp/kp36-sim &                 # then: KP36_PORTS="COM8=/tmp/kp36-sim" build/bin/kp36
//     kp36-bussim /tmp/kp36-sim DS18S20 --adapter ds2480b
//
// The sensor is a DS18B20 unless named (DS18B20, DS18S20, Unknown); the adapter a passive UART one unless
// --adapter ds2480b puts a DS2480B line driver in front of the bus. The DS2480B keeps its real timing: it
// reads the host's bytes at the line speed the host set, spends the 1-Wire bus's time on each, loses a byte
// that comes while it is busy and one already waits, and answers at its own rate.
//
// Reads commands from standard input, one per line:
//     temp <°C>         the temperature the next conversion measures
//     unplug            the adapter is pulled out (the link vanishes)
//     replug            the adapter comes back; the sensor powers up again
//     poweron           the sensor's supply dips: it answers +85 °C until it converts again
//     dips <%> [seed]   that share of scratchpad reads answers +85 °C, as after a dip (0 ends them)
//     stored <hex>      the configuration a DS18B20 powers up with (1F = 9 bits, 7F = 12 bits)
//     parasite on|off   the sensor draws its power from the data line, or from its own supply pin
//     clone [hex]       the DS18B20 is a clone whose conversions leave byte 6 at <hex> (0C unless given)
//     genuine           the DS18B20 is a genuine chip again (byte 6 follows the temperature)
//     garbage           the adapter answers every byte with nonsense ("ok" ends it)
//     silent|ok         the sensor stops answering, or answers again
//     quit              ends (so does the end of input)
#include "BusSimulator.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    std::string link;
    std::string kind = "DS18B20";
    std::string adapterName = "passive";
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--adapter" && i + 1 < argc)
            adapterName = argv[++i];
        else if (link.empty() && !arg.starts_with('-')) // --help and the like are never the link's path
            link = arg;
        else if (arg == "DS18B20" || arg == "DS18S20" || arg == "Unknown")
            kind = arg;
        else
            usage = true;
    }
    if (usage || link.empty() || (adapterName != "passive" && adapterName != "ds2480b")) {
        std::fprintf(stderr,
                     "usage: %s <link path> [DS18B20|DS18S20|Unknown] [--adapter passive|ds2480b]\n"
                     "  a DS2480B keeps the chip's real timing: line speed, 1-Wire slots, one-byte buffer\n",
                     argv[0]);
        return 2;
    }
    const BusSimulator::Device device = kind == "DS18S20"   ? BusSimulator::Device::DS18S20
                                        : kind == "Unknown" ? BusSimulator::Device::Unknown
                                                            : BusSimulator::Device::DS18B20;
    const BusSimulator::Adapter adapter =
        adapterName == "ds2480b" ? BusSimulator::Adapter::DS2480B : BusSimulator::Adapter::Passive;
    BusSimulator bus(device, link, adapter);
    bus.setTemperature(23.0625);
    std::printf("%s behind a %s adapter on %s\n", kind.c_str(),
                adapter == BusSimulator::Adapter::DS2480B ? "DS2480B (real timing)" : "passive",
                bus.path().c_str());
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "temp") {
            double t = 0;
            if (in >> t)
                bus.setTemperature(t);
        } else if (command == "unplug") {
            bus.unplug();
        } else if (command == "replug") {
            bus.replug();
        } else if (command == "poweron") {
            bus.powerOnReset();
        } else if (command == "dips") {
            int percent = 0;
            std::uint32_t seed = 1;
            if (in >> percent) {
                in >> seed;
                bus.dipAtRandom(percent, seed);
            }
        } else if (command == "stored") {
            std::string hex;
            if (in >> hex)
                bus.setStoredConfiguration(static_cast<std::uint8_t>(std::strtoul(hex.c_str(), nullptr, 16)));
        } else if (command == "parasite") {
            std::string mode;
            in >> mode;
            bus.setParasitePower(mode != "off");
        } else if (command == "clone") {
            std::string hex = "0C";
            in >> hex;
            bus.setCloneByte6(static_cast<std::uint8_t>(std::strtoul(hex.c_str(), nullptr, 16)));
        } else if (command == "genuine") {
            bus.setCloneByte6(std::nullopt);
        } else if (command == "garbage") {
            bus.setFault(BusSimulator::Fault::Garbage);
        } else if (command == "silent") {
            bus.setFault(BusSimulator::Fault::Silent);
        } else if (command == "ok") {
            bus.setFault(BusSimulator::Fault::None);
        } else if (command == "quit") {
            break;
        } else if (!command.empty()) {
            std::fprintf(stderr, "unknown command: %s\n", command.c_str());
        }
    }
    return 0;
}
