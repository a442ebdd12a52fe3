// kp36-bussim: a simulated adapter with a bus of sensors on a pseudo-terminal, for trying the program by
// hand.
//
//     kp36-bussim /tmp/kp36-sim &                 # then: KP36_PORTS="COM8=/tmp/kp36-sim" build/bin/kp36
//     kp36-bussim /tmp/kp36-sim DS18S20 --adapter ds2480b
//     kp36-bussim /tmp/kp36-sim --devices DS18B20,DS18B20,DS18S20,DS2401
//     kp36-bussim /tmp/kp36-sim --count 20 --time-scale 0
//
// The bus holds one DS18B20 unless told: a model named alone (DS18B20, DS18S20, Unknown, DS2401, DS2408)
// is one device of it, --count N makes N of it, --devices a list of models separated by commas. Devices
// are numbered from 0 in that order and keep their numbers until one is removed (those after it move
// down one). Each has a ROM code of its own and starts at its own temperature: 23.0625 °C, then a degree
// more for each device. The adapter is a passive UART one unless --adapter ds2480b puts a DS2480B line
// driver in front of the bus. The DS2480B keeps its real timing: it reads the host's bytes at the line
// speed the host set, spends the 1-Wire bus's time on each, loses a byte that comes while it is busy and
// one already waits, and answers at its own rate. Conversions take the datasheet's time (93.75 ms to
// 750 ms by model and resolution) times --time-scale (1 unless given; 0 ends them at once).
//
// Reads commands from standard input, one per line. N is a device's number; a command given without
// one acts on device 0:
//     temp [N] <°C>       the temperature device N's next conversion measures
//     list                every device: number, model, ROM code, temperature, plugged or not, supply
//     add [model]         a device joins the bus (a DS18B20 unless named); prints its line
//     remove N            device N is gone for good
//     unplug N            device N leaves the bus; plug N puts it back, powering up again
//     unplug              the adapter is pulled out (the link vanishes)
//     replug              the adapter comes back; every device powers up again
//     parasite [N] on|off device N draws its power from the data line, or from its own supply pin
//     poweron [N]         device N's supply dips: it answers +85 °C until it converts again
//     dips <%> [seed]     that share of device 0's scratchpad reads answers +85 °C, as after a dip (0 ends
//                         them); dips N <%> <seed> for device N
//     stored [N] <hex>    the configuration a DS18B20 powers up with (1F = 9 bits, 7F = 12 bits)
//     clone [N] [<hex>]   the DS18B20 is a clone whose conversions leave byte 6 at <hex> (0C unless given)
//     clone [N] fixed12   ... a clone fixed at 12 bits: its configuration reads 7F, conversions take 750 ms
//     clone [N] fewwrites ... a clone whose EEPROM takes 8 writes and then stays as it is
//     clone [N] power25   ... a clone that powers up with 25 °C instead of 85 °C
//                         (the traits add up; genuine ends them all)
//     genuine [N]         the DS18B20 is a genuine chip again (byte 6 follows the temperature)
//     eeprom [N]          device N's EEPROM (TH TL configuration) and how many copies into it ended
//     garbagerom [N] on|off  device N answers the search and READ ROM with noise (a code whose CRC fails)
//     badcrc [N] <count>  device N's next <count> read-outs end in a wrong CRC (-1: all, 0: none)
//     scale <x>           conversion times as the datasheet's times <x>
//     garbage             the adapter answers every byte with nonsense ("ok" ends it)
//     silent|ok           the bus stops answering, or answers again
//     quit                ends (so does the end of input)
#include "BusSimulator.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Device = BusSimulator::Device;

constexpr double kFirstTemperature = 23.0625;
constexpr double kTemperatureStep = 1.0;

std::optional<std::vector<Device>> modelsOf(const std::string& list)
{
    std::vector<Device> devices;
    std::istringstream in(list);
    std::string name;
    while (std::getline(in, name, ',')) {
        const auto model = SimDevice::modelNamed(name);
        if (!model)
            return std::nullopt;
        devices.push_back(*model);
    }
    if (devices.empty())
        return std::nullopt;
    return devices;
}

std::optional<double> numberOf(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        return std::nullopt;
    return value;
}

std::uint8_t hexByte(const std::string& text)
{
    return static_cast<std::uint8_t>(std::strtoul(text.c_str(), nullptr, 16));
}

std::optional<BusSimulator::CloneTrait> cloneTraitNamed(const std::string& name)
{
    using Trait = BusSimulator::CloneTrait;
    if (name == "fixed12")
        return Trait::Fixed12Bits;
    if (name == "fewwrites")
        return Trait::FewEepromWrites;
    if (name == "power25")
        return Trait::PowersUpAt25;
    return std::nullopt;
}

void printDevice(const BusSimulator& bus, std::size_t i)
{
    std::string rom;
    char digits[3];
    for (std::uint8_t b : bus.rom(i)) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        rom += digits;
    }
    const SimDevice::Model model = bus.deviceModel(i);
    std::string line = std::to_string(i) + "  " + SimDevice::modelName(model) + "  " + rom;
    if (model == Device::DS18B20 || model == Device::DS18S20) {
        char temperature[32];
        std::snprintf(temperature, sizeof temperature, "  %.4f °C", bus.temperature(i));
        line += temperature;
        line += bus.parasitePower(i) ? "  parasite" : "  own supply";
        for (const char* name : {"fixed12", "fewwrites", "power25"}) {
            if (bus.hasCloneTrait(i, *cloneTraitNamed(name)))
                line += std::string("  clone ") + name;
        }
    }
    line += bus.devicePlugged(i) ? "" : "  unplugged";
    std::printf("%s\n", line.c_str());
}

// A command's words after its name; `index` takes a leading device number when more words follow it
// than the command needs without one.
struct Arguments
{
    std::vector<std::string> words;

    std::optional<std::size_t> index(std::size_t wordsWithout, const BusSimulator& bus)
    {
        std::size_t i = 0;
        if (words.size() > wordsWithout) {
            const auto n = numberOf(words.front());
            if (!n || *n < 0 || *n != static_cast<double>(static_cast<std::size_t>(*n))) {
                std::fprintf(stderr, "not a device number: %s\n", words.front().c_str());
                return std::nullopt;
            }
            i = static_cast<std::size_t>(*n);
            words.erase(words.begin());
        }
        if (i >= bus.deviceCount()) {
            std::fprintf(stderr, "no device %zu (list shows them)\n", i);
            return std::nullopt;
        }
        return i;
    }
    std::string word(std::size_t k) const { return k < words.size() ? words[k] : std::string(); }
};

int usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s <link path> [DS18B20|DS18S20|Unknown|DS2401|DS2408] [--count N]\n"
                 "       [--devices MODEL,MODEL,...] [--adapter passive|ds2480b] [--time-scale X]\n"
                 "  a DS2480B keeps the chip's real timing: line speed, 1-Wire slots, one-byte buffer\n"
                 "  conversions take the datasheet's time times X (1 unless given; 0: at once)\n"
                 "  commands on standard input: temp, list, add, remove, unplug, plug, replug, parasite,\n"
                 "  poweron, dips, stored, clone [N] [hex|fixed12|fewwrites|power25], genuine, eeprom,\n"
                 "  garbagerom, badcrc, scale, garbage, silent, ok, quit (the README tells each)\n",
                 program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string link;
    std::optional<Device> model;
    std::optional<std::vector<Device>> devices;
    std::optional<double> count;
    double scale = 1.0;
    std::string adapterName = "passive";
    bool bad = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--adapter" && hasValue) {
            adapterName = argv[++i];
        } else if (arg == "--devices" && hasValue) {
            devices = modelsOf(argv[++i]);
            bad = bad || !devices;
        } else if (arg == "--count" && hasValue) {
            count = numberOf(argv[++i]);
            bad = bad || !count || *count < 1 || *count > 100;
        } else if (arg == "--time-scale" && hasValue) {
            const auto x = numberOf(argv[++i]);
            bad = bad || !x || *x < 0;
            scale = x.value_or(1.0);
        } else if (link.empty() && !arg.starts_with('-')) { // --help and the like are never the link's path
            link = arg;
        } else if (const auto named = SimDevice::modelNamed(arg); named && !model) {
            model = named;
        } else {
            bad = true;
        }
    }
    if (bad || link.empty() || (adapterName != "passive" && adapterName != "ds2480b") ||
        (devices && (model || count)))
        return usage(argv[0]);
    if (!devices)
        devices.emplace(static_cast<std::size_t>(count.value_or(1)), model.value_or(Device::DS18B20));

    const BusSimulator::Adapter adapter =
        adapterName == "ds2480b" ? BusSimulator::Adapter::DS2480B : BusSimulator::Adapter::Passive;
    std::optional<BusSimulator> made;
    try {
        made.emplace(*devices, link, adapter);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    BusSimulator& bus = *made;
    // The devices have been converting for a while: their scratchpads show their temperatures at start.
    for (std::size_t i = 0; i < bus.deviceCount(); ++i)
        bus.setTemperature(i, kFirstTemperature + kTemperatureStep * static_cast<double>(i));
    bus.setConversionTimeScale(scale);
    std::printf("%zu device(s) behind a %s adapter on %s, conversions at %g times the datasheet's\n",
                bus.deviceCount(),
                adapter == BusSimulator::Adapter::DS2480B ? "DS2480B (real timing)" : "passive",
                bus.path().c_str(), scale);
    for (std::size_t i = 0; i < bus.deviceCount(); ++i)
        printDevice(bus, i);
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        Arguments args;
        for (std::string word; in >> word;)
            args.words.push_back(word);
        if (command == "temp") {
            if (const auto i = args.index(1, bus)) {
                if (const auto t = numberOf(args.word(0)))
                    bus.setTemperature(*i, *t);
                else
                    std::fprintf(stderr, "not a temperature: %s\n", args.word(0).c_str());
            }
        } else if (command == "list") {
            for (std::size_t i = 0; i < bus.deviceCount(); ++i)
                printDevice(bus, i);
        } else if (command == "add") {
            const auto named = args.words.empty() ? Device::DS18B20 : SimDevice::modelNamed(args.word(0));
            if (named) {
                const std::size_t i = bus.addDevice(*named);
                bus.setTemperature(i, kFirstTemperature + kTemperatureStep * static_cast<double>(i));
                printDevice(bus, i);
            } else {
                std::fprintf(stderr, "no such model: %s\n", args.word(0).c_str());
            }
        } else if (command == "remove") {
            if (!args.words.empty()) {
                if (const auto i = args.index(0, bus))
                    bus.removeDevice(*i);
            }
        } else if (command == "unplug") {
            if (args.words.empty()) {
                bus.unplug();
            } else if (const auto i = args.index(0, bus)) {
                bus.unplugDevice(*i);
            }
        } else if (command == "plug") {
            if (!args.words.empty()) {
                if (const auto i = args.index(0, bus))
                    bus.plugDevice(*i);
            }
        } else if (command == "replug") {
            bus.replug();
        } else if (command == "poweron") {
            if (const auto i = args.index(0, bus))
                bus.powerOnReset(*i);
        } else if (command == "dips") {
            if (const auto i = args.index(2, bus)) {
                const auto percent = numberOf(args.word(0));
                const auto seed = numberOf(args.word(1)).value_or(1);
                if (percent)
                    bus.dipAtRandom(*i, static_cast<int>(*percent), static_cast<std::uint32_t>(seed));
            }
        } else if (command == "stored") {
            if (const auto i = args.index(1, bus); i && !args.word(0).empty())
                bus.setStoredConfiguration(*i, hexByte(args.word(0)));
        } else if (command == "parasite") {
            if (const auto i = args.index(1, bus))
                bus.setParasitePower(*i, args.word(0) != "off");
        } else if (command == "clone") {
            if (const auto i = args.index(1, bus)) {
                if (const auto trait = cloneTraitNamed(args.word(0)))
                    bus.setCloneTrait(*i, *trait, true);
                else
                    bus.setCloneByte6(*i, hexByte(args.words.empty() ? "0C" : args.word(0)));
            }
        } else if (command == "genuine") {
            if (const auto i = args.index(0, bus))
                bus.makeGenuine(*i);
        } else if (command == "eeprom") {
            if (const auto i = args.index(0, bus)) {
                const auto e = bus.eeprom(*i);
                std::printf("%zu  EEPROM %02X %02X %02X  %d write(s)\n", *i, e[0], e[1], e[2],
                            bus.eepromWrites(*i));
            }
        } else if (command == "garbagerom") {
            if (const auto i = args.index(1, bus))
                bus.garbageRom(*i, args.word(0) != "off");
        } else if (command == "badcrc") {
            if (const auto i = args.index(1, bus)) {
                if (const auto n = numberOf(args.word(0)))
                    bus.damageCrc(*i, static_cast<int>(*n));
            }
        } else if (command == "scale") {
            if (const auto x = numberOf(args.word(0)); x && *x >= 0)
                bus.setConversionTimeScale(*x);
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
        std::fflush(stdout);
    }
    return 0;
}
