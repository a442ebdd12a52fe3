// The library's 1-Wire operations against a simulated adapter and sensor on a pseudo-terminal, each over
// both kinds of serial adapter: the passive UART one and the DS2480B line driver.
#include "BusSimulator.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Bytes8 = std::array<std::uint8_t, 8>;
using Adapter = BusSimulator::Adapter;
constexpr int kPort = 120;

std::string adapterName(Adapter adapter)
{
    return adapter == Adapter::DS2480B ? "DS2480B" : "Passive";
}

// The fixture for tests that hold for either adapter; adapter() says which one the test runs over.
class OneWireBase : public ::testing::Test
{
protected:
    void TearDown() override { kpDone(); }

    virtual Adapter adapter() const = 0;

    // Puts a simulator with this device on the port and opens it.
    BusSimulator& attach(BusSimulator::Device device = BusSimulator::Device::DS18B20)
    {
        bus = std::make_unique<BusSimulator>(device, std::string(), adapter());
        ports = std::make_unique<PortsVariable>("COM" + std::to_string(kPort) + "=" + bus->path());
        EXPECT_NE(kpInit(kPort), 0);
        return *bus;
    }

    static std::string serial() { return asciiOf(kpReadSN()); }

    static bool readMem(Bytes8& out) { return kpReadMemDS1820(out.data()) != 0; }

    std::unique_ptr<BusSimulator> bus;
    std::unique_ptr<PortsVariable> ports;
};

class OneWireTest : public OneWireBase, public ::testing::WithParamInterface<Adapter>
{
protected:
    Adapter adapter() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Adapters, OneWireTest, ::testing::Values(Adapter::Passive, Adapter::DS2480B),
                         [](const auto& info) { return adapterName(info.param); });

TEST_P(OneWireTest, SerialNumberIsTheRomInBusOrderWhenItsCrcHolds)
{
    auto& sim = attach();
    EXPECT_EQ(serial(), hexOf(sim.rom()));
    EXPECT_EQ(serial().substr(0, 2), "28");

    // A ROM code whose CRC was worked out by hand from the polynomial, not by either implementation here.
    struct Case
    {
        Bytes8 rom;
        std::string text;
    };
    const Case cases[] = {
        {{0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA2}, "021CB801000000A2"},
        {{0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA3}, ""}, // CRC off by one
        {{0x02, 0x1C, 0xB9, 0x01, 0x00, 0x00, 0x00, 0xA2}, ""}, // a data bit off
        {{0x10, 0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03, 0x00}, ""},
        {{}, ""}, // all zeros pass the CRC but are no device
    };
    for (const auto& c : cases) {
        sim.setRom(c.rom);
        EXPECT_EQ(serial(), c.text) << hexOf(c.rom);
    }
    sim.setRom(BusSimulator::makeRom(0x10, 0xABCDEF));
    EXPECT_EQ(serial(), hexOf(sim.rom()));
}

TEST_P(OneWireTest, ConversionThenScratchpadGivesBytesZeroToSeven)
{
    auto& sim = attach();
    sim.setTemperature(25.0625);
    ASSERT_NE(kpConvertTempDS1820(), 0);
    EXPECT_EQ(sim.conversions(), 1);

    std::array<std::uint8_t, 10> buffer;
    buffer.fill(0xA5);
    ASSERT_NE(kpReadMemDS1820(buffer.data()), 0);
    // Byte 6 as a genuine chip leaves it after the conversion: 0x10 - (0x91 & 0x0F).
    const std::array<std::uint8_t, 10> expected = {0x91, 0x01, 0x4B, 0x46, 0x7F,
                                                   0xFF, 0x0F, 0x10, 0xA5, 0xA5};
    EXPECT_EQ(buffer, expected) << "bytes 0-7, nothing past them";
    EXPECT_EQ(kpReadMemDS1820(nullptr), 0);
}

TEST_P(OneWireTest, ScratchpadWriteReachesTheDeviceAndReadsBack)
{
    auto& sim = attach();
    ASSERT_NE(kpWriteScratchpadDS1820(0x55, 0x0A, 0x1F), 0);
    ASSERT_NE(kpWriteScratchpadDS1820(0x156, 0xFFFFFF0B, 0x7F), 0)
        << "only the low byte of each value counts";
    const std::vector<std::vector<std::uint8_t>> writes = {{0x55, 0x0A, 0x1F}, {0x56, 0x0B, 0x7F}};
    EXPECT_EQ(sim.scratchpadWrites(), writes);

    std::uint8_t th = 0, tl = 0, config = 0;
    ASSERT_NE(kpReadScratchpadDS1820(&th, &tl, &config), 0);
    EXPECT_EQ(th, 0x56);
    EXPECT_EQ(tl, 0x0B);
    EXPECT_EQ(config, 0x7F);
}

TEST_P(OneWireTest, EveryReadingComesBackInAsFewRoundTripsAsTheAdapterAllows)
{
    // Passive: reset and slots of the conversion request, reset and slots of the scratchpad read (at two
    // baud rates, so two writes each). DS2480B: one packet for each, reset included, which a chip keeping
    // its real timing takes without losing a byte, with the strong pull-up's sequences too.
    constexpr int kReadings = 8;
    for (bool parasite : {false, true}) {
        SCOPED_TRACE(parasite ? "parasite power" : "own supply");
        auto& sim = attach();
        sim.setParasitePower(parasite);
        Bytes8 pad{};
        ASSERT_NE(kpConvertTempDS1820(), 0); // the DS2480B path asks the power supply once, beforehand
        sim.clearRecords();
        int read = 0;
        for (int i = 0; i < kReadings; ++i) {
            sim.setTemperature(20 + i * 0.0625);
            if (kpConvertTempDS1820() != 0 && readMem(pad) && pad[0] == 0x40 + i)
                ++read;
        }
        EXPECT_EQ(read, kReadings);
        EXPECT_EQ(sim.roundTrips(), (adapter() == Adapter::DS2480B ? 2 : 4) * kReadings);
        EXPECT_EQ(sim.lostBytes(), 0);
        EXPECT_EQ(sim.masterResets(), 0) << "the chip is found once, not before each command";
        EXPECT_EQ(sim.brownOuts(), 0);
        kpDone();
        ports.reset(); // before the next one is set
    }
}

struct FaultCase
{
    Adapter adapter;
    const char* name;
    BusSimulator::Device device;
    std::function<void(BusSimulator&)> inject;
    bool serial, conversion, memory;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << adapterName(c.adapter) << c.name;
}

class OneWireFaultTest : public OneWireBase, public ::testing::WithParamInterface<FaultCase>
{
protected:
    Adapter adapter() const override { return GetParam().adapter; }
};

TEST_P(OneWireFaultTest, OperationsReportTheFaultAsFailure)
{
    const auto& c = GetParam();
    auto& sim = attach(c.device);
    c.inject(sim);
    Bytes8 pad{};
    EXPECT_EQ(!serial().empty(), c.serial);
    c.inject(sim); // counted faults start afresh for each operation
    EXPECT_EQ(kpConvertTempDS1820() != 0, c.conversion);
    c.inject(sim);
    EXPECT_EQ(readMem(pad), c.memory);
}

using Fault = BusSimulator::Fault;
using Device = BusSimulator::Device;
// The same faults over each adapter.
std::vector<FaultCase> faultCases()
{
    const std::vector<FaultCase> faults = {

        FaultCase{Adapter::Passive, "NoPresence", Device::DS18B20,
                  [](BusSimulator& b) { b.setFault(Fault::NoPresence); }, false, false, false},
        FaultCase{Adapter::Passive, "ShortedBus", Device::DS18B20,
                  [](BusSimulator& b) { b.setFault(Fault::ShortedBus); }, false, false, false},
        // A bad read is tried twice more within the call: two spoilt read-outs are survived, three are not.
        FaultCase{Adapter::Passive, "TwoFlippedBits", Device::DS18B20,
                  [](BusSimulator& b) { b.flipReadBits(2); }, true, true, true},
        FaultCase{Adapter::Passive, "ThreeFlippedBits", Device::DS18B20,
                  [](BusSimulator& b) { b.flipReadBits(3); }, false, true, false},
        FaultCase{Adapter::Passive, "OneDamagedCrc", Device::DS18S20, [](BusSimulator& b) { b.damageCrc(1); },
                  true, true, true},
        FaultCase{Adapter::Passive, "DamagedCrc", Device::DS18S20, [](BusSimulator& b) { b.damageCrc(-1); },
                  false, true, false},
        // Zeros pass the CRC; a scratchpad of them is no reading.
        FaultCase{Adapter::Passive, "ZeroScratchpad", Device::DS18B20,
                  [](BusSimulator& b) { b.setScratchpad({}); }, true, true, false},
        // A device of another kind has a serial number but no scratchpad.
        FaultCase{Adapter::Passive, "UnknownFamily", Device::Unknown, [](BusSimulator&) {}, true, true,
                  false}};
    std::vector<FaultCase> all;
    for (Adapter adapter : {Adapter::Passive, Adapter::DS2480B}) {
        for (FaultCase c : faults) {
            c.adapter = adapter;
            all.push_back(c);
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Faults, OneWireFaultTest, ::testing::ValuesIn(faultCases()), [](const auto& info) {
    return adapterName(info.param.adapter) + std::string(info.param.name);
});

TEST_P(OneWireTest, SilentAdapterFailsEachOperationWithinItsBound)
{
    auto& sim = attach();
    const std::string code = hexOf(sim.rom());
    std::vector<uint16_t> rom(code.begin(), code.end());
    rom.push_back(0);
    sim.setFault(Fault::Silent);
    Bytes8 pad{};
    std::uint8_t th, tl, config;
    const std::pair<const char*, std::function<bool()>> operations[] = {
        {"kpReadSN", [] { return !serial().empty(); }},
        {"kpConvertTempDS1820", [] { return kpConvertTempDS1820() != 0; }},
        {"kpReadMemDS1820", [&] { return readMem(pad); }},
        {"kpReadScratchpadDS1820", [&] { return kpReadScratchpadDS1820(&th, &tl, &config) != 0; }},
        {"kpWriteScratchpadDS1820", [] { return kpWriteScratchpadDS1820(1, 2, 3) != 0; }},
        {"kpSearchROM", [] { return !asciiOf(kpSearchROM()).empty(); }},
        {"kpConvertAll", [] { return kpConvertAll() != 0; }},
        {"kpConvertROM", [&] { return kpConvertROM(rom.data()) != 0; }},
        {"kpReadMemROM", [&] { return kpReadMemROM(rom.data(), pad.data()) != 0; }},
        {"kpWriteScratchpadROM", [&] { return kpWriteScratchpadROM(rom.data(), 1, 2, 3) != 0; }},
        {"kpPowerSupplyROM", [&] { return kpPowerSupplyROM(rom.data()) != 0; }},
    };
    for (const auto& [name, operation] : operations) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(operation()) << name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << name;
    }
    sim.setFault(Fault::None);
    EXPECT_FALSE(serial().empty()) << "answers again as soon as the adapter does";
}

TEST_P(OneWireTest, ReplugResumesWithoutOpeningThePortAgain)
{
    auto& sim = attach();
    sim.setTemperature(21.5);
    Bytes8 pad{};
    ASSERT_TRUE(readMem(pad));

    sim.unplug();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kpConvertTempDS1820(), 0);
    EXPECT_FALSE(readMem(pad));
    EXPECT_FALSE(readMem(pad));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    sim.replug();
    sim.setTemperature(-10.125);
    EXPECT_NE(kpConvertTempDS1820(), 0);
    ASSERT_TRUE(readMem(pad));
    EXPECT_EQ(pad[0], 0x5E);
    EXPECT_EQ(pad[1], 0xFF);
}

TEST_P(OneWireTest, NothingIsAddressedBeforeInitOrAfterDone)
{
    Bytes8 pad{};
    EXPECT_EQ(kpDone(), kpDone()) << "harmless with nothing open";
    EXPECT_EQ(serial(), "");
    EXPECT_EQ(kpConvertTempDS1820(), 0);

    attach();
    ASSERT_FALSE(serial().empty());
    kpDone();
    EXPECT_EQ(serial(), "");
    EXPECT_FALSE(readMem(pad));
    EXPECT_EQ(kpInit(kPort - 1), 0) << "an unmapped number closes and opens nothing";
    EXPECT_EQ(serial(), "");
}

TEST_P(OneWireTest, PortIsHeldExclusivelyAndItsSettingsComeBack)
{
    BusSimulator sim(BusSimulator::Device::DS18B20, std::string(), adapter());
    PortsVariable variable("COM" + std::to_string(kPort) + "=" + sim.path());

    const int other = ::open(sim.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(other, &before), 0);
    before.c_lflag |= ICANON | ECHO;
    ::cfsetspeed(&before, B2400);
    ASSERT_EQ(::tcsetattr(other, TCSANOW, &before), 0);

    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(kpInit(kPort), 0) << "someone else holds the port";
    ::flock(other, LOCK_UN);

    ASSERT_NE(kpInit(kPort), 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the library holds the port";
    termios during{};
    ::tcgetattr(other, &during);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(during.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));

    kpDone();
    termios after{};
    ::tcgetattr(other, &after);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_EQ(::cfgetospeed(&after), static_cast<speed_t>(B2400));
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "released on close";
    ::close(other);
}

} // namespace
