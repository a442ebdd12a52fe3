// "Save to the sensor" on the simulated bus over both serial adapters, through the real adapter library:
// the EEPROM is written only when asked and only when it differs (the simulator counts its writes), the
// save is confirmed by a recall, and clones that ignore the resolution or wear out are told apart.
#include "BusSimulator.h"
#include "FakeAdapter.h"
#include "FakeW1Tree.h"

#include "core/Types.h"
#include "sensor/KernelBinding.h"
#include "sensor/SensorEeprom.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Adapter = BusSimulator::Adapter;
using Device = BusSimulator::Device;
using Trait = BusSimulator::CloneTrait;
constexpr int kPort = 124;

QString romOf(const BusSimulator& sim, std::size_t i)
{
    QString text;
    for (std::uint8_t b : sim.rom(i))
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

class SensorEepromBusTest : public ::testing::TestWithParam<Adapter>
{
protected:
    SensorEepromBusTest()
        : sim({Device::DS18B20, Device::DS18B20, Device::DS18S20}, std::string(), GetParam())
    {
    }

    void SetUp() override
    {
        qputenv("KP36_PORTS", QByteArray("COM124=") + QByteArray::fromStdString(sim.path()));
        QString error;
        kernel = KernelBinding::load(KernelBinding::defaultLibraryPath(), &error);
        ASSERT_TRUE(kernel) << error.toStdString();
        ASSERT_EQ(kernel->kpInit(kPort), 1);
        ASSERT_TRUE(kernel->reachesEeprom());
    }
    void TearDown() override
    {
        if (kernel)
            kernel->kpDone();
    }

    SaveResult save(std::size_t i, int bits, std::uint8_t type = kSensorDS18B20)
    {
        return saveResolution(*kernel, romOf(sim, i), type, bits);
    }

    BusSimulator sim;
    std::unique_ptr<KernelBinding> kernel;
};

INSTANTIATE_TEST_SUITE_P(Adapters, SensorEepromBusTest, ::testing::Values(Adapter::Passive, Adapter::DS2480B),
                         [](const auto& info) {
                             return info.param == Adapter::DS2480B ? "DS2480B" : "Passive";
                         });

} // namespace

TEST_P(SensorEepromBusTest, TheEepromIsWrittenOnlyWhenItDiffersAndConfirmedByARecall)
{
    const struct
    {
        int bits;
        SaveOutcome outcome;
        int writes; // the EEPROM's writes so far
    } steps[] = {
        {12, SaveOutcome::AlreadyStored, 0}, // as it leaves the factory
        {10, SaveOutcome::Saved, 1},         {10, SaveOutcome::AlreadyStored, 1},
        {9, SaveOutcome::Saved, 2},          {9, SaveOutcome::AlreadyStored, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.bits);
        const SaveResult result = save(1, step.bits);
        EXPECT_EQ(result.outcome, step.outcome);
        EXPECT_EQ(result.bits, step.bits);
        EXPECT_EQ(result.copied, step.outcome == SaveOutcome::Saved);
        EXPECT_EQ(sim.eepromWrites(1), step.writes);
        EXPECT_EQ(readResolution(*kernel, romOf(sim, 1), kSensorDS18B20), step.bits) << "the scratchpad too";
    }
    // The sensor powers up with it; TH and TL kept; the other sensors untouched.
    sim.powerOnReset(1);
    EXPECT_EQ(readResolution(*kernel, romOf(sim, 1), kSensorDS18B20), 9);
    EXPECT_EQ(sim.eeprom(1), (std::array<std::uint8_t, 3>{0x4B, 0x46, 0x1F}));
    EXPECT_EQ(sim.eepromWrites(0), 0);
    EXPECT_EQ(sim.eepromWrites(2), 0);
}

TEST_P(SensorEepromBusTest, ClonesThatIgnoreTheResolutionOrWearOutAreSaidSo)
{
    // Fixed at 12 bits: reads 12 back after 10 were written, and nothing is copied.
    sim.setCloneTrait(0, Trait::Fixed12Bits, true);
    const SaveResult ignored = save(0, 10);
    EXPECT_EQ(ignored.outcome, SaveOutcome::Ignored);
    EXPECT_EQ(ignored.bits, 12);
    EXPECT_EQ(ignored.writtenReadBack, 0x7F);
    EXPECT_FALSE(ignored.copied);
    EXPECT_EQ(sim.eepromWrites(0), 0);
    EXPECT_EQ(save(0, 12).outcome, SaveOutcome::AlreadyStored);
    EXPECT_EQ(sim.eepromWrites(0), 0);

    // A few writes, then the EEPROM stays as it was: the recall tells, and the scratchpad still gets
    // the resolution asked for.
    sim.setCloneTrait(1, Trait::FewEepromWrites, true);
    for (int i = 0; i < SimDevice::kFewEepromWrites; ++i)
        ASSERT_EQ(save(1, i % 2 == 0 ? 9 : 10).outcome, SaveOutcome::Saved) << i;
    const SaveResult worn = save(1, 9);
    EXPECT_EQ(worn.outcome, SaveOutcome::NotKept);
    EXPECT_TRUE(worn.copied);
    EXPECT_EQ(worn.bits, 9);
    EXPECT_EQ(sim.eepromWrites(1), SimDevice::kFewEepromWrites + 1);
    EXPECT_EQ(resolutionOf(sim.eeprom(1)[2]), 10);
}

TEST_P(SensorEepromBusTest, ModelsWithoutAResolutionAreNotAskedAtAll)
{
    sim.clearRecords();
    EXPECT_EQ(save(2, 10, kSensorDS18S20).outcome, SaveOutcome::NotOffered);
    EXPECT_EQ(readResolution(*kernel, romOf(sim, 2), kSensorDS18S20), std::nullopt);
    EXPECT_EQ(save(0, 13).outcome, SaveOutcome::NotOffered);
    EXPECT_EQ(save(0, 8).outcome, SaveOutcome::NotOffered);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(sim.commandLog(i).empty()) << i;
}

TEST_P(SensorEepromBusTest, ASensorThatStopsAnsweringFailsTheSave)
{
    sim.unplugDevice(1);
    const SaveResult result = save(1, 10);
    EXPECT_EQ(result.outcome, SaveOutcome::Failed);
    EXPECT_FALSE(result.copied);
    EXPECT_EQ(readResolution(*kernel, romOf(sim, 1), kSensorDS18B20), std::nullopt);
}

TEST(SensorEeprom, ALibraryWithoutTheEepromCallsIsNotAsked)
{
    FakeAdapter adapter;
    adapter.searches = true;
    const SaveResult result = saveResolution(adapter, QStringLiteral("28B3A2C108000072"), kSensorDS18B20, 10);
    EXPECT_EQ(result.outcome, SaveOutcome::NoEepromCalls);
    EXPECT_TRUE(adapter.calls().isEmpty());
}

TEST(SensorEeprom, ResolutionAndConfigurationByteTellEachOther)
{
    for (int bits = kFewestResolutionBits; bits <= kMostResolutionBits; ++bits) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(resolutionOf(configurationFor(bits, kFixedConfigBits)), bits);
    }
    EXPECT_EQ(configurationFor(9, kFixedConfigBits), 0x1F);
    EXPECT_EQ(configurationFor(12, kFixedConfigBits), 0x7F);
    EXPECT_EQ(resolutionOf(0xFF), 12); // bit 7 and the fixed bits do not count
    EXPECT_TRUE(saveResultText({SaveOutcome::Ignored, 12, false, 0x7F}).contains(QLatin1String("12")));
}

// On the kernel's bus the kernel reads and writes the sensor; the save goes through its commands, and
// never as far as "save" when nothing differs or the sensor does not take the resolution.
TEST(SensorEeprom, OnTheKernelsBusNothingIsSavedThatNeedNotBe)
{
    FakeW1Tree tree;
    constexpr const char* kFolder = "28-000008c1a2b3";
    tree.addDevice(kFolder, FakeW1Tree::w1Slave({0x68, 0x01, 0x4B, 0x46, 0x3F, 0xFF, 0x08, 0x10}));
    tree.write(kFolder, "resolution", "10\n");
    tree.write(kFolder, "eeprom_cmd", "");
    qputenv("KP36_PORTS", QByteArray("COM100=") + QByteArray::fromStdString(tree.path(kFolder)));
    QString error;
    const auto kernel = KernelBinding::load(KernelBinding::defaultLibraryPath(), &error);
    ASSERT_TRUE(kernel) << error.toStdString();
    ASSERT_EQ(kernel->kpInit(100), 1);
    const QString code = kernel->kpReadSN();
    ASSERT_EQ(code.size(), 16);

    EXPECT_EQ(saveResolution(*kernel, code, kSensorDS18B20, 10).outcome, SaveOutcome::AlreadyStored);
    EXPECT_EQ(tree.read(kFolder, "eeprom_cmd"), "restore\n");
    EXPECT_EQ(tree.read(kFolder, "resolution"), "10\n");
    // Asked for 9 bits, it still reads 10 back (this tree's w1_slave never changes): nothing saved.
    const SaveResult ignored = saveResolution(*kernel, code, kSensorDS18B20, 9);
    EXPECT_EQ(ignored.outcome, SaveOutcome::Ignored);
    EXPECT_EQ(ignored.bits, 10);
    EXPECT_EQ(tree.read(kFolder, "resolution"), "9\n");
    EXPECT_EQ(tree.read(kFolder, "eeprom_cmd"), "restore\n");
    kernel->kpDone();
    qunsetenv("KP36_PORTS");
}
