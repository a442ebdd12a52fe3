// A thermometer's EEPROM over both serial adapters, against the simulated bus: COPY SCRATCHPAD reaches
// only the device it names and lasts the EEPROM's write time (a parasite-powered device held up through
// it), RECALL E² brings the EEPROM back into the scratchpad. On the kernel's ports, in a fake sysfs tree:
// the command each kernel generation takes.
#include "BusSimulator.h"
#include "FakeW1Tree.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace {

using Adapter = BusSimulator::Adapter;
using Device = BusSimulator::Device;
using Bytes3 = std::array<std::uint8_t, 3>;
constexpr int kPort = 123;

std::u16string romText(const BusSimulator& sim, std::size_t i)
{
    const std::string hex = hexOf(sim.rom(i));
    return {hex.begin(), hex.end()};
}

const uint16_t* c16(const std::u16string& text)
{
    return reinterpret_cast<const uint16_t*>(text.c_str());
}

// TH, TL and the configuration as the device's scratchpad holds them now, read through the library.
Bytes3 settingsRead(const std::u16string& rom)
{
    std::array<std::uint8_t, 8> pad{};
    EXPECT_NE(kpReadMemROM(c16(rom), pad.data()), 0);
    return {pad[2], pad[3], pad[4]};
}

class EepromTest : public ::testing::TestWithParam<Adapter>
{
protected:
    EepromTest()
        : sim({Device::DS18B20, Device::DS18B20, Device::DS18S20}, std::string(), GetParam()),
          ports("COM" + std::to_string(kPort) + "=" + sim.path())
    {
        EXPECT_NE(kpInit(kPort), 0);
    }
    ~EepromTest() override { kpDone(); }

    BusSimulator sim;
    PortsVariable ports;
};

INSTANTIATE_TEST_SUITE_P(Adapters, EepromTest, ::testing::Values(Adapter::Passive, Adapter::DS2480B),
                         [](const auto& info) {
                             return info.param == Adapter::DS2480B ? "DS2480B" : "Passive";
                         });

} // namespace

TEST_P(EepromTest, CopyReachesOnlyTheNamedDeviceAndRecallBringsItBack)
{
    const auto second = romText(sim, 1);
    const auto theS20 = romText(sim, 2);
    const Bytes3 factory = sim.eeprom(0);
    ASSERT_NE(kpWriteScratchpadROM(c16(second), 0x19, 0x05, 0x3F), 0);
    ASSERT_NE(kpCopyScratchpadROM(c16(second)), 0);
    EXPECT_EQ(sim.eeprom(1), (Bytes3{0x19, 0x05, 0x3F}));
    EXPECT_EQ(sim.eepromWrites(1), 1);
    EXPECT_EQ(sim.eeprom(0), factory);
    EXPECT_EQ(sim.eepromWrites(0), 0);

    // The scratchpad changed again and recalled: the EEPROM's settings are back; so after power-up.
    ASSERT_NE(kpWriteScratchpadROM(c16(second), 0x4B, 0x46, 0x7F), 0);
    ASSERT_NE(kpRecallEepromROM(c16(second)), 0);
    EXPECT_EQ(settingsRead(second), (Bytes3{0x19, 0x05, 0x3F}));
    ASSERT_NE(kpWriteScratchpadROM(c16(second), 0x4B, 0x46, 0x7F), 0);
    sim.powerOnReset(1);
    EXPECT_EQ(settingsRead(second), (Bytes3{0x19, 0x05, 0x3F}));

    // A DS18S20 keeps TH and TL; it has no configuration byte.
    ASSERT_NE(kpWriteScratchpadROM(c16(theS20), 0x1E, 0x0A, 0x00), 0);
    ASSERT_NE(kpCopyScratchpadROM(c16(theS20)), 0);
    sim.powerOnReset(2);
    EXPECT_EQ(settingsRead(theS20), (Bytes3{0x1E, 0x0A, 0xFF}));
    EXPECT_EQ(sim.eepromWrites(1), 1) << "a recall writes nothing";
}

TEST_P(EepromTest, AParasiteDeviceIsHeldUpThroughTheWholeWrite)
{
    // The datasheet's write time: the next reset coming sooner would brown the device out mid-write.
    sim.setConversionTimeScale(1.0);
    sim.setParasitePower(0, true);
    const auto first = romText(sim, 0);
    ASSERT_NE(kpWriteScratchpadROM(c16(first), 0x4B, 0x46, 0x1F), 0);
    sim.clearRecords();
    ASSERT_NE(kpCopyScratchpadROM(c16(first)), 0);
    ASSERT_NE(kpRecallEepromROM(c16(first)), 0);
    EXPECT_EQ(sim.brownOuts(), 0);
    EXPECT_EQ(sim.eepromWrites(0), 1);
    EXPECT_EQ(sim.eeprom(0), (Bytes3{0x4B, 0x46, 0x1F}));
    EXPECT_EQ(settingsRead(first), (Bytes3{0x4B, 0x46, 0x1F}));
    EXPECT_EQ(sim.strongPullUps(), GetParam() == Adapter::DS2480B ? 1 : 0);
}

TEST_P(EepromTest, CodesThatAreNotSixteenHexDigitsAndAPortGoneAreRefused)
{
    const std::u16string shortCode = u"28C1A2B308000";
    EXPECT_EQ(kpCopyScratchpadROM(c16(shortCode)), 0);
    EXPECT_EQ(kpRecallEepromROM(nullptr), 0);
    EXPECT_EQ(sim.eepromWrites(0), 0);
    kpDone();
    const auto first = romText(sim, 0);
    EXPECT_EQ(kpCopyScratchpadROM(c16(first)), 0);
    EXPECT_EQ(kpRecallEepromROM(c16(first)), 0);
}

namespace {

struct W1Case
{
    const char* name;
    std::map<std::string, std::string> files; // besides w1_slave
    bool viaBusMaster;                        // the port of a bus master's devices, else the sensor's own
    std::map<std::string, std::string> afterSave;
    bool restores;
    std::map<std::string, std::string> afterRestore;
};

void PrintTo(const W1Case& c, std::ostream* os)
{
    *os << c.name;
}

class W1EepromTest : public ::testing::TestWithParam<W1Case>
{
protected:
    ~W1EepromTest() override { kpDone(); }
    FakeW1Tree tree;
};

constexpr const char* kSensor = "28-000008c1a2b3";
constexpr const char* kOther = "28-0000075d0a1b";

} // namespace

TEST_P(W1EepromTest, SaveAndRestoreGoThroughTheKernelsCommand)
{
    const W1Case& c = GetParam();
    const std::string w1Slave = FakeW1Tree::w1Slave({0x68, 0x01, 0x4B, 0x46, 0x3F, 0xFF, 0x08, 0x10});
    const int master = c.viaBusMaster ? 1 : 0;
    if (c.viaBusMaster)
        tree.addMaster(1);
    tree.addDevice(kSensor, w1Slave, master);
    tree.addDevice(kOther, w1Slave, master);
    for (const auto& [file, text] : c.files)
        tree.write(kSensor, file, text);
    const PortsVariable ports(c.viaBusMaster ? std::string() : "COM100=" + tree.path(kSensor));
    ASSERT_NE(kpInit(c.viaBusMaster ? 129 : 100), 0);
    const std::string code = hexOf(FakeW1Tree::romOf(kSensor));
    const std::u16string rom(code.begin(), code.end());
    const std::string otherCode = hexOf(FakeW1Tree::romOf(kOther));
    const std::u16string other(otherCode.begin(), otherCode.end());

    if (!c.viaBusMaster) {
        EXPECT_EQ(kpCopyScratchpadROM(c16(other)), 0) << "the port is one sensor's";
        EXPECT_EQ(kpRecallEepromROM(c16(other)), 0);
    }
    ASSERT_NE(kpCopyScratchpadROM(c16(rom)), 0);
    std::map<std::string, std::string> expected = c.files;
    expected["w1_slave"] = w1Slave;
    for (const auto& [file, text] : c.afterSave)
        expected[file] = text;
    for (const auto& [file, text] : expected)
        EXPECT_EQ(tree.read(kSensor, file), text) << file;

    EXPECT_EQ(kpRecallEepromROM(c16(rom)) != 0, c.restores);
    for (const auto& [file, text] : c.afterRestore)
        expected[file] = text;
    for (const auto& [file, text] : expected)
        EXPECT_EQ(tree.read(kSensor, file), text) << file;
    EXPECT_EQ(tree.read(kOther, "w1_slave"), w1Slave) << "the other sensor untouched";
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, W1EepromTest,
    ::testing::Values(
        W1Case{"EepromCmd",
               {{"eeprom_cmd", ""}},
               false,
               {{"eeprom_cmd", "save\n"}},
               true,
               {{"eeprom_cmd", "restore\n"}}},
        W1Case{"EepromCmdOnABusMaster",
               {{"eeprom_cmd", ""}},
               true,
               {{"eeprom_cmd", "save\n"}},
               true,
               {{"eeprom_cmd", "restore\n"}}},
        // The command file's first name, in the kernels of mid-2020.
        W1Case{"Eeprom", {{"eeprom", ""}}, false, {{"eeprom", "save\n"}}, true, {{"eeprom", "restore\n"}}},
        // Older kernels saved on a 0 written to w1_slave, and had no way to restore.
        W1Case{"OlderKernel", {}, false, {{"w1_slave", "0\n"}}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });
