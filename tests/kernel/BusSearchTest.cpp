// The addressed operations of a bus of several devices over both serial adapters, against the simulated
// bus: SEARCH ROM, MATCH ROM reads and writes, READ POWER SUPPLY of one device, conversions of all and of
// one, and what each costs on the wire.
#include "BusSimulator.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Adapter = BusSimulator::Adapter;
using Device = BusSimulator::Device;
using Bytes8 = std::array<std::uint8_t, 8>;
constexpr int kPort = 122;

std::string adapterName(Adapter adapter)
{
    return adapter == Adapter::DS2480B ? "DS2480B" : "Passive";
}

// A ROM code as the C functions take it: 16 hex digits of UTF-16, zero-terminated.
std::u16string romText(const std::string& hex)
{
    return {hex.begin(), hex.end()};
}

const uint16_t* c16(const std::u16string& text)
{
    return reinterpret_cast<const uint16_t*>(text.c_str());
}

std::vector<std::string> split(const std::string& list)
{
    std::vector<std::string> codes;
    std::stringstream in(list);
    for (std::string code; std::getline(in, code, ':');)
        codes.push_back(code);
    return codes;
}

// The codes of the devices on the simulated bus, plugged or not as asked.
std::set<std::string> codesOn(const BusSimulator& sim, bool pluggedOnly = true)
{
    std::set<std::string> codes;
    for (std::size_t i = 0; i < sim.deviceCount(); ++i) {
        if (!pluggedOnly || sim.devicePlugged(i))
            codes.insert(hexOf(sim.rom(i)));
    }
    return codes;
}

std::set<std::string> asSet(const std::vector<std::string>& codes)
{
    return {codes.begin(), codes.end()};
}

// A DS18B20's temperature from its scratchpad, in sixteenths of a degree.
int sixteenths(const Bytes8& pad)
{
    return static_cast<std::int16_t>(pad[0] | (pad[1] << 8));
}

class BusSearchTest : public ::testing::TestWithParam<Adapter>
{
protected:
    void TearDown() override { kpDone(); }

    BusSimulator& attach(Device device = Device::DS18B20) { return attach(std::vector<Device>{device}); }

    BusSimulator& attach(const std::vector<Device>& devices)
    {
        kpDone();
        ports.reset();
        bus = std::make_unique<BusSimulator>(devices, std::string(), GetParam());
        ports = std::make_unique<PortsVariable>("COM" + std::to_string(kPort) + "=" + bus->path());
        EXPECT_NE(kpInit(kPort), 0);
        return *bus;
    }

    static std::string search() { return asciiOf(kpSearchROM()); }

    std::unique_ptr<BusSimulator> bus;
    std::unique_ptr<PortsVariable> ports;
};

INSTANTIATE_TEST_SUITE_P(Adapters, BusSearchTest, ::testing::Values(Adapter::Passive, Adapter::DS2480B),
                         [](const auto& info) { return adapterName(info.param); });

TEST_P(BusSearchTest, OneDeviceIsFoundAsTheRomReadGivesIt)
{
    auto& sim = attach();
    EXPECT_EQ(search(), asciiOf(kpReadSN()));
    EXPECT_EQ(search(), hexOf(sim.rom()));
    sim.setRom(BusSimulator::makeRom(0x10, 0x0000'0123'4567));
    EXPECT_EQ(search(), hexOf(sim.rom())) << "found anew, not remembered";
}

TEST_P(BusSearchTest, CodesThatAreNoDeviceAreLeftOutAndFaultsGiveNone)
{
    auto& sim = attach();
    Bytes8 bad = sim.rom();
    bad[7] ^= 0x01;
    sim.setRom(bad);
    EXPECT_EQ(search(), "") << "its CRC fails";
    sim.setRom({});
    EXPECT_EQ(search(), "") << "zeros pass the CRC but are no device";
    sim.setRom(BusSimulator::makeRom(0x28, 0x42));

    // A read bit spoilt now and then is tried again; one spoilt on every pass is no device.
    sim.flipReadBits(1);
    EXPECT_EQ(search(), hexOf(sim.rom()));
    sim.flipReadBits(-1);
    EXPECT_EQ(search(), "");
    sim.flipReadBits(0);

    using Fault = BusSimulator::Fault;
    for (Fault fault : {Fault::NoPresence, Fault::ShortedBus, Fault::Garbage, Fault::Silent}) {
        sim.setFault(fault);
        EXPECT_EQ(search(), "") << static_cast<int>(fault);
    }
    sim.setFault(Fault::None);
    EXPECT_EQ(search(), hexOf(sim.rom()));
}

TEST_P(BusSearchTest, AddressedCommandsReachOnlyTheDeviceTheyName)
{
    auto& sim = attach();
    const auto own = romText(hexOf(sim.rom()));
    const auto other = romText(hexOf(BusSimulator::makeRom(0x28, 0x77)));
    sim.setTemperature(25.0625);

    ASSERT_NE(kpConvertROM(c16(own)), 0);
    Bytes8 pad{};
    ASSERT_NE(kpReadMemROM(c16(own), pad.data()), 0);
    EXPECT_EQ(pad[0], 0x91);
    ASSERT_NE(kpWriteScratchpadROM(c16(own), 0x156, 0x0A, 0x3F), 0);
    EXPECT_EQ(sim.scratchpadWrites(), (std::vector<std::vector<std::uint8_t>>{{0x56, 0x0A, 0x3F}}));

    // Another code: the device stays silent, and a read of nothing fails its CRC.
    sim.clearRecords();
    kpConvertROM(c16(other));
    EXPECT_EQ(kpReadMemROM(c16(other), pad.data()), 0);
    kpWriteScratchpadROM(c16(other), 1, 2, 3);
    EXPECT_TRUE(sim.commandLog().empty());
    EXPECT_EQ(sim.conversions(), 0);

    ASSERT_NE(kpConvertAll(), 0);
    const auto log = sim.commandLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), 0x44), 1) << "(after READ POWER SUPPLY over a DS2480B)";
    EXPECT_EQ(sim.conversions(), 1);
}

TEST_P(BusSearchTest, CodesThatAreNotSixteenHexDigitsAreRefused)
{
    auto& sim = attach();
    const std::string good = hexOf(sim.rom());
    ASSERT_NE(kpReadMemROM(c16(romText(good)), Bytes8{}.data()), 0);
    Bytes8 pad{};
    const std::string lower = [&] {
        std::string s = good;
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    EXPECT_NE(kpReadMemROM(c16(romText(lower)), pad.data()), 0) << "lower-case digits are digits too";
    for (const std::string& bad : {std::string(), good.substr(0, 15), good + "0", "G" + good.substr(1),
                                   good.substr(0, 8) + " " + good.substr(9)}) {
        const auto text = romText(bad);
        EXPECT_EQ(kpReadMemROM(c16(text), pad.data()), 0) << bad;
        EXPECT_EQ(kpConvertROM(c16(text)), 0) << bad;
        EXPECT_EQ(kpWriteScratchpadROM(c16(text), 1, 2, 3), 0) << bad;
        EXPECT_EQ(kpPowerSupplyROM(c16(text)), 0) << bad;
    }
    EXPECT_EQ(kpReadMemROM(nullptr, pad.data()), 0);
    EXPECT_EQ(kpReadMemROM(c16(romText(good)), nullptr), 0);
    EXPECT_TRUE(sim.scratchpadWrites().empty());
}

TEST_P(BusSearchTest, PowerSupplyIsAskedOfTheOneDevice)
{
    auto& sim = attach();
    const auto own = romText(hexOf(sim.rom()));
    EXPECT_EQ(kpPowerSupplyROM(c16(own)), 1);
    sim.setParasitePower(true);
    EXPECT_EQ(kpPowerSupplyROM(c16(own)), 2);
    sim.setFault(BusSimulator::Fault::NoPresence);
    EXPECT_EQ(kpPowerSupplyROM(c16(own)), 0);
}

struct BusCase
{
    const char* name;
    std::vector<Device> devices;
};

std::vector<Device> mixed(std::size_t count)
{
    const Device models[] = {Device::DS18B20, Device::DS18S20, Device::DS18B20, Device::DS2401,
                             Device::DS2408};
    std::vector<Device> devices;
    for (std::size_t i = 0; i < count; ++i)
        devices.push_back(models[i % std::size(models)]);
    return devices;
}

TEST_P(BusSearchTest, EveryDeviceIsFoundOnceAndTheNextSearchTakesAPassADevice)
{
    const BusCase cases[] = {
        {"two of one model", {Device::DS18B20, Device::DS18B20}},
        {"two families", {Device::DS18S20, Device::DS18B20}},
        {"five mixed", mixed(5)},
        {"twenty mixed", mixed(20)},
    };
    for (const BusCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& sim = attach(c.devices);
        sim.clearRecords();
        const auto first = split(search());
        const int firstTrips = sim.roundTrips();
        EXPECT_EQ(asSet(first), codesOn(sim));
        EXPECT_EQ(first.size(), c.devices.size()) << "each once";

        // The same bus again: the order is the search's own, and over a passive adapter the codes found
        // before guess every direction, so each pass is a reset and one burst.
        sim.clearRecords();
        EXPECT_EQ(split(search()), first);
        const int trips = sim.roundTrips();
        if (GetParam() == Adapter::Passive) {
            EXPECT_EQ(trips, 2 * static_cast<int>(c.devices.size()));
            EXPECT_GT(firstTrips, trips) << "found without guesses, bit by bit past each branch";
        } else {
            EXPECT_EQ(trips, static_cast<int>(c.devices.size())) << "one packet a pass";
            EXPECT_EQ(firstTrips, trips);
            EXPECT_EQ(sim.lostBytes(), 0);
        }
    }
}

TEST_P(BusSearchTest, ChangesBetweenSearchesAreFoundAndGarbageNeverListed)
{
    auto& sim = attach(mixed(6));
    const auto before = codesOn(sim);
    ASSERT_EQ(asSet(split(search())), before);

    // A new device, one pulled: the guesses from the last search go wrong, the search still finds the bus.
    const std::size_t added = sim.addDevice(Device::DS18B20);
    sim.unplugDevice(2);
    EXPECT_EQ(asSet(split(search())), codesOn(sim));
    sim.plugDevice(2);
    EXPECT_EQ(asSet(split(search())), codesOn(sim));
    EXPECT_EQ(codesOn(sim).size(), before.size() + 1);

    // A device whose answers are random codes: no code of it is listed, the others are.
    sim.garbageRom(added, true, 29);
    std::set<std::string> others = codesOn(sim);
    others.erase(hexOf(sim.rom(added)));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(asSet(split(search())), others) << i;

    // A shorted bus gives nothing, and the search afterwards everything again.
    sim.garbageRom(added, false);
    sim.setFault(BusSimulator::Fault::ShortedBus);
    EXPECT_EQ(search(), "");
    EXPECT_EQ(kpConvertAll(), 0);
    sim.setFault(BusSimulator::Fault::None);
    EXPECT_EQ(asSet(split(search())), codesOn(sim));
}

TEST_P(BusSearchTest, ADevicePulledDuringASearchLeavesOnlyCodesOfTheBus)
{
    for (int pullAfter : {1, 3, 6}) {
        SCOPED_TRACE(pullAfter);
        auto& sim = attach(mixed(8));
        const auto all = codesOn(sim, false);
        sim.clearRecords();
        // Pulled while the search runs, once it has made this many round trips.
        std::atomic<bool> searching = true;
        std::thread puller([&] {
            while (searching && sim.roundTrips() < pullAfter)
                std::this_thread::yield();
            sim.unplugDevice(5);
        });
        const auto found = split(search());
        searching = false;
        puller.join();
        for (const std::string& code : found)
            EXPECT_EQ(all.count(code), 1u) << code << " is no device of the bus";
        EXPECT_EQ(asSet(found).size(), found.size()) << "each once";
        EXPECT_EQ(asSet(split(search())), codesOn(sim)) << "the next search finds the bus as it is";
    }
}

TEST_P(BusSearchTest, AddressedReadsNeverMixTwoSensorsReadings)
{
    auto& sim = attach(mixed(10));
    const auto codes = split(search());
    std::vector<std::size_t> sensors; // the DS18B20s
    for (std::size_t i = 0; i < sim.deviceCount(); ++i) {
        if (sim.deviceModel(i) == Device::DS18B20)
            sensors.push_back(i);
    }
    ASSERT_GE(sensors.size(), 4u);
    for (int round = 0; round < 3; ++round) {
        // Each sensor its own temperature, changing each round.
        for (std::size_t k = 0; k < sensors.size(); ++k)
            sim.setTemperature(sensors[k], -20.0 + 7.5 * static_cast<double>(k) + 0.0625 * round);
        ASSERT_NE(kpConvertAll(), 0);
        for (std::size_t k = 0; k < sensors.size(); ++k) {
            const auto rom = romText(hexOf(sim.rom(sensors[k])));
            Bytes8 pad{};
            ASSERT_NE(kpReadMemROM(c16(rom), pad.data()), 0) << k;
            EXPECT_EQ(sixteenths(pad),
                      std::lround((-20.0 + 7.5 * static_cast<double>(k) + 0.0625 * round) * 16))
                << "sensor " << k << ", round " << round;
        }
    }
    // A device that is no thermometer has no scratchpad to read.
    const std::size_t plain = 3;
    ASSERT_EQ(sim.deviceModel(plain), Device::DS2401);
    Bytes8 pad{};
    EXPECT_EQ(kpReadMemROM(c16(romText(hexOf(sim.rom(plain)))), pad.data()), 0);
    EXPECT_NE(std::find(codes.begin(), codes.end(), hexOf(sim.rom(plain))), codes.end()) << "though found";
}

TEST_P(BusSearchTest, OneSensorConvertsAloneAndWritesGoToTheOneAddressed)
{
    auto& sim = attach({Device::DS18B20, Device::DS18B20, Device::DS18S20});
    sim.clearRecords();
    const auto second = romText(hexOf(sim.rom(1)));
    ASSERT_NE(kpConvertROM(c16(second)), 0);
    EXPECT_EQ(sim.conversions(0), 0);
    EXPECT_EQ(sim.conversions(1), 1);
    EXPECT_EQ(sim.conversions(2), 0);
    ASSERT_NE(kpWriteScratchpadROM(c16(second), 0x50, 0x05, 0x1F), 0);
    EXPECT_TRUE(sim.scratchpadWrites(0).empty());
    EXPECT_EQ(sim.scratchpadWrites(1), (std::vector<std::vector<std::uint8_t>>{{0x50, 0x05, 0x1F}}));
    EXPECT_TRUE(sim.scratchpadWrites(2).empty());
    ASSERT_NE(kpConvertAll(), 0);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(sim.conversions(i), i == 1 ? 2 : 1) << i;
}

TEST_P(BusSearchTest, PowerSupplyIsEachDevicesOwnAndTheBulkConversionFeedsParasites)
{
    auto& sim = attach({Device::DS18B20, Device::DS18S20, Device::DS18B20});
    sim.setParasitePower(1, true);
    sim.setParasitePower(2, true);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(kpPowerSupplyROM(c16(romText(hexOf(sim.rom(i))))), i == 0 ? 1 : 2) << i;

    // Every device converts together. A DS2480B holds the strong pull-up for the parasite ones; a passive
    // adapter cannot, and two parasite devices converting at once brown out: the caller converts each
    // alone (kpConvertROM), which the line's idle level feeds.
    sim.clearRecords();
    ASSERT_NE(kpConvertAll(), 0);
    if (GetParam() == Adapter::DS2480B) {
        EXPECT_EQ(sim.strongPullUps(), 1);
        EXPECT_EQ(sim.brownOuts(), 0);
    } else {
        EXPECT_EQ(sim.brownOuts(), 2);
    }
    sim.clearRecords();
    for (std::size_t i = 1; i < 3; ++i) {
        ASSERT_NE(kpConvertROM(c16(romText(hexOf(sim.rom(i))))), 0);
        EXPECT_EQ(sim.conversions(i), 1);
    }
    EXPECT_EQ(sim.brownOuts(), 0);
    EXPECT_EQ(sim.strongPullUps(), GetParam() == Adapter::DS2480B ? 2 : 0);

    // All on their own supply: no pull-up, once the search has shown the bus changed.
    sim.setParasitePower(1, false);
    sim.setParasitePower(2, false);
    sim.removeDevice(2);
    search();
    sim.clearRecords();
    ASSERT_NE(kpConvertAll(), 0);
    EXPECT_EQ(sim.strongPullUps(), 0);
    EXPECT_EQ(sim.brownOuts(), 0);
}

TEST_P(BusSearchTest, AnAddressedReadTakesOneResetAndOneBurst)
{
    // The wire budget of each reading of a bus of several: over a passive adapter the reset at 9600 bit/s
    // and the slots of MATCH ROM, the code, READ SCRATCHPAD and its 9 bytes at 115200, one byte a slot;
    // over a DS2480B one packet.
    auto& sim = attach(mixed(4));
    const auto rom = romText(hexOf(sim.rom(0)));
    Bytes8 pad{};
    ASSERT_NE(kpReadMemROM(c16(rom), pad.data()), 0);
    sim.clearRecords();
    constexpr int kReads = 5;
    for (int i = 0; i < kReads; ++i)
        ASSERT_NE(kpReadMemROM(c16(rom), pad.data()), 0);
    if (GetParam() == Adapter::Passive) {
        EXPECT_EQ(sim.roundTrips(), 2 * kReads);
        EXPECT_EQ(sim.bytesIn(), (1 + (1 + 8 + 1 + 9) * 8) * kReads);
    } else {
        EXPECT_EQ(sim.roundTrips(), kReads);
        EXPECT_EQ(sim.lostBytes(), 0);
    }
}

} // namespace
