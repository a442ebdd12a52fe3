// kp36-bussim: a simulated adapter with one sensor on a pseudo-terminal, for trying the program by hand.
//
//     kp36-bussim /tmp/kp36-sim &                 # then: KP36_PORTS="COM8=/tmp/kp36-sim" build/bin/kp36
//
// Reads commands from standard input, one per line:
//     temp <°C>         the temperature the next conversion measures
//     unplug            the adapter is pulled out (the link vanishes)
//     replug            the adapter comes back; the sensor powers up again
//     poweron           the sensor's supply dips: it answers +85 °C until it converts again
//     dips <%> [seed]   that share of scratchpad reads answers +85 °C, as after a dip (0 ends them)
//     stored <hex>      the configuration a DS18B20 powers up with (1F = 9 bits, 7F = 12 bits)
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
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <link path> [DS18B20|DS18S20|Unknown]\n", argv[0]);
        return 2;
    }
    const std::string kind = argc == 3 ? argv[2] : "DS18B20";
    const BusSimulator::Device device = kind == "DS18S20"   ? BusSimulator::Device::DS18S20
                                        : kind == "Unknown" ? BusSimulator::Device::Unknown
                                                            : BusSimulator::Device::DS18B20;
    BusSimulator bus(device, argv[1]);
    bus.setTemperature(23.0625);
    std::printf("%s on %s\n", kind.c_str(), bus.path().c_str());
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
