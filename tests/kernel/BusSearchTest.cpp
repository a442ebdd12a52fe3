// The addressed operations of a bus of several devices over both serial adapters, against the simulated
// bus: SEARCH ROM, MATCH ROM reads and writes, READ POWER SUPPLY of one device, conversions of all and of
// one, and what each costs on the wire.
#include "BusSimulator.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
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

class BusSearchTest : public ::testing::TestWithParam<Adapter>
{
protected:
    void TearDown() override { kpDone(); }

    BusSimulator& attach(Device device = Device::DS18B20)
    {
        kpDone();
        ports.reset();
        bus = std::make_unique<BusSimulator>(device, std::string(), GetParam());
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
    EXPECT_EQ(sim.commandLog(), std::vector<std::uint8_t>{0x44});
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

} // namespace
