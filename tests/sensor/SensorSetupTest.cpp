#include "sensor/SensorSetup.h"
#include "core/Types.h"
#include "sensor/TemperatureBytes.h"

#include "FakeAdapter.h"

#include <gtest/gtest.h>

#include <optional>

TEST(SensorSetup, WritesTwelveBitsOnlyToADS18B20LackingThem)
{
    const struct
    {
        std::uint8_t type;
        std::uint8_t config;
        std::int32_t readOk;
        std::optional<std::uint8_t> written; // configuration written, if any
    } cases[] = {
        {kSensorDS18B20, 0x1F, 1, 0x7F}, // 9 bits
        {kSensorDS18B20, 0x3F, 1, 0x7F}, // 11 bits
        {kSensorDS18B20, 0x5F, 1, 0x7F}, // only the upper bit set
        {kSensorDS18B20, 0x80, 1, 0xE0}, // other bits kept as read
        {kSensorDS18B20, 0x7F, 1, std::nullopt}, {kSensorDS18B20, 0xFF, 1, std::nullopt},
        {kSensorDS18B20, 0x1F, 0, std::nullopt}, // read failed: silent
        {kSensorDS1820, 0x1F, 1, std::nullopt},  {kSensorDS18S20, 0x1F, 1, std::nullopt},
        {kSensorUnknown, 0x1F, 1, std::nullopt}, {0, 0x1F, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int{c.type} << " config 0x" << std::hex << int{c.config}
                                        << " read " << c.readOk);
        FakeAdapter adapter;
        adapter.config = c.config;
        adapter.th = 75;
        adapter.tl = 70;
        adapter.scratchpadOk = c.readOk;
        setUpSensor(adapter, c.type);

        const auto writes = adapter.writes();
        if (c.written) {
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0][0], 75); // TH and TL unchanged
            EXPECT_EQ(writes[0][1], 70);
            EXPECT_EQ(writes[0][2], *c.written);
        } else {
            EXPECT_TRUE(writes.empty());
        }
        // Other models are not even asked.
        if (c.type != kSensorDS18B20) {
            EXPECT_TRUE(adapter.calls().isEmpty());
        }
    }
}

TEST(readTemperatureBytes, HandsOutTheTemperatureConfigurationAndCountBytes)
{
    FakeAdapter adapter;
    adapter.steady.bytes = {0x91, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10};
    adapter.kpConvertTempDS1820();
    const std::optional<TemperatureBytes> bytes = readTemperatureBytes(adapter);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->b0, 0x91);
    EXPECT_EQ(bytes->b1, 0x01);
    EXPECT_EQ(bytes->config, 0x7F);
    EXPECT_EQ(bytes->b6, 0x0C);
    EXPECT_EQ(bytes->b7, 0x10);

    adapter.steady.readOk = false;
    adapter.kpConvertTempDS1820();
    EXPECT_FALSE(readTemperatureBytes(adapter));
}

TEST(SensorSetup, WritesTheProbesResolutionKeepingTheOtherBits)
{
    const struct
    {
        int bits;
        std::uint8_t config;
        std::optional<std::uint8_t> written;
    } cases[] = {
        {9, 0x7F, 0x1F},         {10, 0x7F, 0x3F},         {11, 0x1F, 0x5F},
        {12, 0x3F, 0x7F},        {10, 0x3F, std::nullopt}, // already there
        {9, 0x9F, std::nullopt},                           // 9 bits with bit 7 set: nothing to write
        {10, 0x80, 0xA0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits over 0x" << std::hex << int{c.config});
        FakeAdapter adapter;
        adapter.config = c.config;
        setUpSensor(adapter, kSensorDS18B20, c.bits);
        const auto writes = adapter.writes();
        const bool needed = c.written && *c.written != c.config;
        ASSERT_EQ(writes.size(), needed ? 1u : 0u);
        if (needed) {
            EXPECT_EQ(writes[0][2], *c.written);
        }
        EXPECT_EQ(needsSetUp(kSensorDS18B20, c.config, c.bits), needed);
    }
    EXPECT_FALSE(needsSetUp(kSensorDS18S20, 0x1F, 10)) << "no resolution of its own";
}
