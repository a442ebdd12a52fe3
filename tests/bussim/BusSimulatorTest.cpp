// The bus simulator at the wire level, through a master of the tests' own (WireMaster.h): a bus of
// several devices answers as the wired AND of them (the search, addressing, reading all at once),
// conversions keep their own time, parasite power fails where the line cannot feed the devices, and
// devices that are not thermometers answer the ROM commands only.
#include "BusSimulator.h"
#include "WireMaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Adapter = BusSimulator::Adapter;
using Device = BusSimulator::Device;
using Rom = BusSimulator::Rom;

const char* nameOf(Adapter adapter)
{
    return adapter == Adapter::DS2480B ? "Ds2480b" : "Passive";
}

std::int16_t rawTemperature(const std::array<std::uint8_t, 9>& pad)
{
    return static_cast<std::int16_t>(pad[0] | pad[1] << 8);
}

bool crcHolds(std::span<const std::uint8_t> bytes)
{
    return BusSimulator::crc8(bytes) == 0;
}

// Mixed families, the way a real bus has them: thermometers of both kinds among silicon serial numbers
// and switches.
std::vector<Device> mixedBus(std::size_t n)
{
    constexpr Device kCycle[] = {Device::DS18B20, Device::DS18S20, Device::DS18B20, Device::DS2401,
                                 Device::DS2408};
    std::vector<Device> devices;
    for (std::size_t i = 0; i < n; ++i)
        devices.push_back(kCycle[i % std::size(kCycle)]);
    return devices;
}

std::set<Rom> romsOf(const BusSimulator& bus)
{
    std::set<Rom> roms;
    for (std::size_t i = 0; i < bus.deviceCount(); ++i) {
        if (bus.devicePlugged(i))
            roms.insert(bus.rom(i));
    }
    return roms;
}

class BusOfSeveral : public ::testing::TestWithParam<Adapter>
{
};

struct SearchCase
{
    Adapter adapter;
    std::size_t devices;
};

void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << nameOf(c.adapter) << ", " << c.devices << " devices";
}

class SearchTest : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(SearchTest, FindsEveryDeviceOnceWithItsOwnCode)
{
    const SearchCase c = GetParam();
    BusSimulator bus(mixedBus(c.devices), std::string(), c.adapter);
    const auto master = WireMaster::open(bus.path(), c.adapter);
    const std::vector<Rom> found = master->search();
    ASSERT_EQ(found.size(), c.devices);
    for (const Rom& rom : found)
        EXPECT_TRUE(crcHolds(rom));
    EXPECT_EQ(std::set<Rom>(found.begin(), found.end()), romsOf(bus)) << "no code twice, none made up";
}

INSTANTIATE_TEST_SUITE_P(Buses, SearchTest,
                         ::testing::Values(SearchCase{Adapter::Passive, 1}, SearchCase{Adapter::Passive, 2},
                                           SearchCase{Adapter::Passive, 20}, SearchCase{Adapter::DS2480B, 1},
                                           SearchCase{Adapter::DS2480B, 2}, SearchCase{Adapter::DS2480B, 20}),
                         [](const auto& info) {
                             return std::string(nameOf(info.param.adapter)) +
                                    std::to_string(info.param.devices);
                         });

TEST_P(BusOfSeveral, MatchRomAddressesOneDeviceAndSkipRomAllOfThemAtOnce)
{
    BusSimulator bus({Device::DS18B20, Device::DS18B20, Device::DS18S20, Device::DS2401}, std::string(),
                     GetParam());
    const double temperatures[] = {21.5, -10.25, 3.5};
    for (std::size_t i = 0; i < 3; ++i)
        bus.setTemperature(i, temperatures[i]);
    const auto master = WireMaster::open(bus.path(), GetParam());

    master->command(nullptr, {0x44});
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(bus.conversions(i), 1) << "SKIP ROM reaches every thermometer";

    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        bus.setTemperature(i, temperatures[i] + 1);
        const Rom rom = bus.rom(i);
        master->command(&rom, {0x44});
        const auto pad = master->readScratchpad(&rom);
        EXPECT_TRUE(crcHolds(pad));
        EXPECT_EQ(pad, bus.scratchpad(i));
        for (std::size_t other = 0; other < 3; ++other)
            EXPECT_EQ(bus.conversions(other), other <= i ? 2 : 1) << "only the one addressed converts";
        EXPECT_EQ(bus.matches(i), 2);
    }
    EXPECT_EQ(rawTemperature(bus.scratchpad(0)), 360) << "22.5 °C in sixteenths";
    EXPECT_EQ(rawTemperature(bus.scratchpad(2)), 9) << "4.5 °C in half degrees";
    EXPECT_EQ(bus.matches(3), 0);
    EXPECT_TRUE(bus.commandLog(3).empty()) << "the serial number takes no function command";

    // Several answering at once read as their AND: a scratchpad and a code whose CRCs fail.
    const auto both = master->readScratchpad(nullptr);
    EXPECT_FALSE(crcHolds(both));
    std::array<std::uint8_t, 9> and3{};
    and3.fill(0xFF);
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t b = 0; b < 9; ++b)
            and3[b] &= bus.scratchpad(i)[b];
    }
    EXPECT_EQ(both, and3);
    const Rom anded = master->readRom();
    EXPECT_FALSE(crcHolds(anded));
    EXPECT_EQ(anded[0], 0x28 & 0x10 & 0x01) << "the family bytes ANDed";

    // A code nobody has leaves the bus silent.
    Rom stranger = BusSimulator::makeRom(0x28, 0x1234);
    const auto nobody = master->readScratchpad(&stranger);
    EXPECT_TRUE(std::all_of(nobody.begin(), nobody.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_P(BusOfSeveral, DevicesLeaveAndComeBackPoweredUpAndOnesAnsweringGarbageAreNoDevice)
{
    BusSimulator bus(mixedBus(4), std::string(), GetParam());
    bus.setTemperature(0, 30.0);
    const auto master = WireMaster::open(bus.path(), GetParam());
    const Rom first = bus.rom(0);

    bus.unplugDevice(0);
    EXPECT_EQ(master->search().size(), 3u);
    bus.plugDevice(0);
    EXPECT_EQ(master->search().size(), 4u);
    EXPECT_EQ(rawTemperature(master->readScratchpad(&first)), 85 * 16) << "back from a power-up";

    bus.removeDevice(1);
    const std::size_t added = bus.addDevice(Device::DS18S20);
    EXPECT_EQ(added, 3u);
    EXPECT_EQ(bus.deviceCount(), 4u);
    const std::vector<Rom> found = master->search();
    EXPECT_EQ(std::set<Rom>(found.begin(), found.end()), romsOf(bus));

    for (std::size_t i = 0; i < bus.deviceCount(); ++i)
        bus.unplugDevice(i);
    EXPECT_FALSE(master->reset()) << "no presence from an empty bus";

    // A device answering noise: no code the search or READ ROM gives passes its CRC, and none is its own.
    bus.plugDevice(0);
    bus.garbageRom(0, true, 7);
    const std::vector<Rom> noise = master->search();
    EXPECT_FALSE(noise.empty());
    for (const Rom& rom : noise) {
        EXPECT_FALSE(crcHolds(rom));
        EXPECT_NE(rom, bus.rom(0));
    }
    EXPECT_FALSE(crcHolds(master->readRom()));
}

INSTANTIATE_TEST_SUITE_P(Adapters, BusOfSeveral, ::testing::Values(Adapter::Passive, Adapter::DS2480B),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST(ConversionTime, FollowsTheModelAndResolutionAndShowsOnlyWhenDone)
{
    // A fifth of the datasheet's times: 18.75 ms at 9 bits, 150 ms for a DS18S20.
    constexpr double kScale = 0.2;
    struct Case
    {
        const char* name;
        Device device;
        std::uint8_t config;
        std::chrono::microseconds datasheet;
        bool readsDuring; // long enough to read the scratchpad in the middle of it
    };
    const Case cases[] = {
        {"DS18B20 9 bits", Device::DS18B20, 0x1F, std::chrono::microseconds(93'750), false},
        {"DS18B20 11 bits", Device::DS18B20, 0x5F, std::chrono::microseconds(375'000), true},
        {"DS18S20", Device::DS18S20, 0xFF, std::chrono::microseconds(750'000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusSimulator bus(c.device);
        bus.setConversionTimeScale(kScale);
        const auto master = WireMaster::open(bus.path(), Adapter::Passive);
        const Rom rom = bus.rom();
        master->command(&rom, {0x4E, 0x4B, 0x46, c.config});
        const auto before = master->readScratchpad(&rom);
        bus.setTemperature(40.0);
        EXPECT_EQ(master->readScratchpad(&rom), before) << "a new temperature waits for a conversion";

        if (c.readsDuring) {
            master->command(&rom, {0x44});
            EXPECT_EQ(master->readScratchpad(&rom), before) << "the scratchpad changes only when it ends";
        }
        // The conversion starts on the command's last bit: timed from before the command goes out, the
        // wait is never shorter than the conversion however slowly the command's answer comes back.
        const auto start = std::chrono::steady_clock::now();
        master->command(&rom, {0x44});
        int polls = 0;
        while (!master->slot(true) && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            ++polls;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, c.datasheet * kScale);
        EXPECT_LT(took, c.datasheet * kScale + std::chrono::milliseconds(500));
        EXPECT_GT(polls, 0) << "read slots find it converting";
        const auto after = master->readScratchpad(&rom);
        EXPECT_NE(after, before);
        EXPECT_TRUE(crcHolds(after));
    }
}

TEST(ParasitePower, SeveralConvertingAtOnceNeedTheStrongPullUp)
{
    enum class Way { AllAtOnce, OneAfterAnother, PulledUp };
    struct Case
    {
        const char* name;
        Adapter adapter;
        Way way;
        int brownOuts;
    };
    const Case cases[] = {
        {"passive, all at once: the idle level feeds one", Adapter::Passive, Way::AllAtOnce, 2},
        {"passive, one after another", Adapter::Passive, Way::OneAfterAnother, 0},
        {"DS2480B without a pull-up", Adapter::DS2480B, Way::AllAtOnce, 2},
        {"DS2480B with a strong pull-up for the bus", Adapter::DS2480B, Way::PulledUp, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusSimulator bus({Device::DS18B20, Device::DS18B20, Device::DS18B20}, std::string(), c.adapter);
        bus.setParasitePower(0, true);
        bus.setParasitePower(1, true);
        const auto master = WireMaster::open(bus.path(), c.adapter);
        for (std::size_t i = 0; i < 3; ++i)
            bus.setTemperature(i, 20.0 + static_cast<double>(i));
        bus.powerOnReset(0);
        bus.powerOnReset(1);
        bus.powerOnReset(2);
        if (c.way == Way::PulledUp) {
            auto& chip = static_cast<Ds2480Master&>(*master);
            chip.convertPulledUp(nullptr);
            chip.endPullUp();
        } else if (c.way == Way::OneAfterAnother) {
            for (std::size_t i = 0; i < 3; ++i) {
                const Rom rom = bus.rom(i);
                master->command(&rom, {0x44});
            }
        } else {
            master->command(nullptr, {0x44});
        }
        EXPECT_EQ(bus.brownOuts(), c.brownOuts);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const Rom rom = bus.rom(i);
            const bool failed = i < 2 && c.brownOuts > 0;
            EXPECT_EQ(bus.brownOuts(i), failed ? 1 : 0);
            EXPECT_EQ(rawTemperature(master->readScratchpad(&rom)),
                      failed ? 85 * 16 : (20 + static_cast<int>(i)) * 16)
                << "own supply converts whatever the others do";
        }
    }
}

TEST(ParasitePower, TheStrongPullUpMustLastTheWholeConversion)
{
    // 9 bits: 93.75 ms at the datasheet's time, against the chip's pull-up durations.
    struct Case
    {
        const char* name;
        std::uint8_t duration;                // the chip's code for it
        std::chrono::milliseconds endedAfter; // held until a byte ends it: that byte's delay
        int brownOuts;
    };
    const Case cases[] = {
        {"16.4 ms", 0, {}, 1},
        {"131 ms", 2, {}, 0},
        {"until a byte, sent at once", Ds2480Master::kUntilStopped, std::chrono::milliseconds(0), 1},
        {"until a byte, sent after the conversion", Ds2480Master::kUntilStopped,
         std::chrono::milliseconds(120), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusSimulator bus(Device::DS18B20, std::string(), Adapter::DS2480B);
        bus.setParasitePower(true);
        bus.setConversionTimeScale(1.0);
        bus.setTemperature(15.5);
        const auto master = WireMaster::open(bus.path(), Adapter::DS2480B);
        auto& chip = static_cast<Ds2480Master&>(*master);
        master->command(nullptr, {0x4E, 0x4B, 0x46, 0x1F});
        chip.convertPulledUp(nullptr, c.duration);
        if (c.duration == Ds2480Master::kUntilStopped) {
            std::this_thread::sleep_for(c.endedAfter);
            chip.endPullUp();
        }
        EXPECT_EQ(bus.brownOuts(), c.brownOuts);
        EXPECT_EQ(rawTemperature(master->readScratchpad(nullptr)), c.brownOuts > 0 ? 85 * 16 : 248)
            << "15.5 °C in sixteenths";
    }
}

TEST(ParasitePower, MasterTalkingThroughAConversionOnThePassiveAdapterBrownsItOut)
{
    BusSimulator bus(Device::DS18B20);
    bus.setParasitePower(true);
    bus.setConversionTimeScale(0.05);
    bus.setTemperature(12.0);
    const auto master = WireMaster::open(bus.path(), Adapter::Passive);
    master->command(nullptr, {0x44});
    master->slot(true); // a poll pulls the line low
    EXPECT_EQ(bus.brownOuts(), 1);
    EXPECT_EQ(rawTemperature(master->readScratchpad(nullptr)), 85 * 16);

    master->command(nullptr, {0x44});
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // the conversion's 37.5 ms, left alone
    EXPECT_EQ(rawTemperature(master->readScratchpad(nullptr)), 12 * 16);
    EXPECT_EQ(bus.brownOuts(), 1);
}

TEST(NonThermometers, AnswerTheRomCommandsOnly)
{
    for (const Device d : {Device::DS2401, Device::DS2408}) {
        BusSimulator bus(d);
        const auto master = WireMaster::open(bus.path(), Adapter::Passive);
        EXPECT_EQ(master->readRom(), bus.rom());
        EXPECT_EQ(bus.rom()[0], d == Device::DS2401 ? 0x01 : 0x29);
        EXPECT_EQ(master->search(), std::vector<Rom>{bus.rom()});
        const Rom rom = bus.rom();
        master->command(&rom, {0x44});
        const auto pad = master->readScratchpad(&rom);
        EXPECT_TRUE(std::all_of(pad.begin(), pad.end(), [](std::uint8_t b) { return b == 0xFF; }));
        EXPECT_EQ(bus.conversions(), 0);
        EXPECT_EQ(bus.matches(0), 2);
    }
}

} // namespace

// The EEPROM and the clones' departures from it, at the wire: what a copy, a recall and a power-up show.
TEST(Eeprom, ClonesDepartFromTheGenuineChipEachInItsOwnWay)
{
    using Trait = BusSimulator::CloneTrait;
    struct Case
    {
        const char* name;
        std::optional<Trait> trait;
        std::uint8_t configAfterCopies; // read back after power-up
        std::array<std::uint8_t, 2> powerUpTemperature;
        std::int64_t conversionAt9Bits; // microseconds, after 9 bits were written
    };
    const Case cases[] = {
        {"genuine", std::nullopt, 0x1F, {0x50, 0x05}, 93'750},
        {"fixed at 12 bits", Trait::Fixed12Bits, 0x7F, {0x50, 0x05}, 750'000},
        {"few EEPROM writes: the ninth copy leaves the eighth's",
         Trait::FewEepromWrites,
         0x3F,
         {0x50, 0x05},
         93'750},
        {"powers up at 25 °C", Trait::PowersUpAt25, 0x1F, {0x90, 0x01}, 93'750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusSimulator bus(Device::DS18B20);
        if (c.trait)
            bus.setCloneTrait(0, *c.trait, true);
        const auto master = WireMaster::open(bus.path(), Adapter::Passive);
        const Rom rom = bus.rom();
        // Eight copies of 10 bits, then a ninth of 9 bits.
        for (int i = 0; i < SimDevice::kFewEepromWrites; ++i) {
            master->command(&rom, {0x4E, 0x4B, 0x46, 0x3F});
            master->command(&rom, {0x48});
        }
        master->command(&rom, {0x4E, 0x4B, 0x46, 0x1F});
        master->command(&rom, {0x48});
        EXPECT_EQ(bus.eepromWrites(0), SimDevice::kFewEepromWrites + 1);
        master->command(&rom, {0x4E, 0x4B, 0x46, 0x7F});
        master->command(&rom, {0xB8});
        EXPECT_EQ(master->readScratchpad(&rom)[4], c.configAfterCopies) << "recalled";
        bus.powerOnReset();
        const auto pad = master->readScratchpad(&rom);
        EXPECT_EQ(pad[4], c.configAfterCopies) << "powered up";
        EXPECT_EQ(pad[0], c.powerUpTemperature[0]);
        EXPECT_EQ(pad[1], c.powerUpTemperature[1]);
        EXPECT_TRUE(crcHolds(pad));
        // A conversion at 9 bits, read slots polled until it ends (a fifth of the datasheet's times).
        constexpr double kScale = 0.2;
        bus.setConversionTimeScale(kScale);
        master->command(&rom, {0x4E, 0x4B, 0x46, 0x1F});
        const auto start = std::chrono::steady_clock::now();
        master->command(&rom, {0x44});
        while (!master->slot(true) && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        }
        const auto took = std::chrono::steady_clock::now() - start;
        const auto expected = std::chrono::microseconds(c.conversionAt9Bits) * kScale;
        EXPECT_GE(took, expected);
        EXPECT_LT(took, expected + std::chrono::milliseconds(100));
        bus.clearRecords();
        EXPECT_EQ(bus.eepromWrites(0), 0);
    }
}
