#include "core/Decoding.h"
#include "core/RoundHalfEven.h"
#include "core/Types.h"

#include <gtest/gtest.h>

namespace {
struct DS1820Case
{
    std::uint8_t b0, b1, countRemain, countPerC;
    double expected;
};

// The half-degree bit is dropped before the COUNT_REMAIN correction: 0x33 and 0xFF 0xFF would read
// 0.5 degrees high otherwise (25.5 and -0.5).
const DS1820Case kDS1820[] = {
    {0x32, 0x00, 12, 16, 25.0},
    {0x32, 0x00, 8, 16, 25.2},  // 25.25: halfway, to even
    {0x32, 0x00, 0, 16, 25.8},  // 25.75: halfway, to even
    {0x32, 0x00, 15, 16, 24.8}, // 24.8125
    {0x33, 0x00, 12, 16, 25.0},
    {0x33, 0x00, 8, 16, 25.2},
    {0x00, 0x00, 8, 16, 0.2}, // 0.25
    {0xCE, 0xFF, 12, 16, -25.0},
    {0xCE, 0xFF, 8, 16, -24.8}, // -24.75: halfway, to even
    {0xFF, 0xFF, 12, 16, -1.0},
    {0xFF, 0xFF, 1, 16, -0.3}, // -0.3125; +0.2 if the half-degree bit were
                               // kept
    {0x92, 0xFF, 12, 16, -55.0},
    {0xAA, 0x00, 12, 16, 85.0}, // the power-on value
    {0x32, 0x00, 0, 0, kNoReading},
    {0x32, 0x00, 12, 0, kNoReading},
    // The correction may put the range's ends up to 0.75 °C past them; a degree past is believed, more is
    // a failed reading.
    {0xFA, 0x00, 0, 16, 125.8},       // 125.75
    {0x92, 0xFF, 16, 16, -55.2},      // -55.25
    {0xFE, 0x00, 12, 16, kNoReading}, // 127.0
    {0x00, 0xFF, 12, 16, kNoReading}, // -64.0
};

struct DS18B20Case
{
    std::uint8_t b0, b1;
    double expected;
};

const DS18B20Case kDS18B20[] = {
    {0x91, 0x01, 25.0625},
    {0xD0, 0x07, 125.0},
    {0x5E, 0xFF, -10.125},
    {0x90, 0xFC, -55.0},
    {0x00, 0x00, 0.0},
    {0xFF, 0xFF, -0.0625},
    {0x50, 0x05, 85.0}, // the power-on value
    // Up to a degree past the measuring range is believed; beyond it is a failed reading, whatever the
    // 16-bit value would say.
    {0xE0, 0x07, 126.0},
    {0x80, 0xFC, -56.0},
    {0xF0, 0x07, kNoReading}, // 127.0
    {0xFF, 0x07, kNoReading}, // 127.9375, the highest positive value
    {0x70, 0xFC, kNoReading}, // -57.0
    {0x00, 0x08, kNoReading}, // -3968.0, the lowest negative value
};
} // namespace

TEST(Decoding, DS1820Rule)
{
    for (const DS1820Case& c : kDS1820)
        EXPECT_EQ(decodeDS1820(c.b0, c.b1, c.countRemain, c.countPerC), c.expected)
            << std::hex << int{c.b0} << " " << int{c.b1} << std::dec << " remain " << int{c.countRemain}
            << " per " << int{c.countPerC};
}

TEST(Decoding, DS18B20RuleKeepsSixteenths)
{
    for (const DS18B20Case& c : kDS18B20)
        EXPECT_EQ(decodeDS18B20(c.b0, c.b1), c.expected) << std::hex << int{c.b0} << " " << int{c.b1};
}

TEST(Decoding, RuleChosenBySensorType)
{
    // Bytes that the two rules read differently: 25.0 by the half-degree rule, 3.125 by the other.
    const std::uint8_t b0 = 0x32, b1 = 0x00, remain = 12, perC = 16;
    EXPECT_EQ(decodeReading(kSensorDS1820, b0, b1, remain, perC), 25.0);
    EXPECT_EQ(decodeReading(kSensorDS18S20, b0, b1, remain, perC), 25.0);
    EXPECT_EQ(decodeReading(kSensorDS18B20, b0, b1, remain, perC), 3.125);
    EXPECT_EQ(decodeReading(kSensorUnknown, b0, b1, remain, perC), 3.125);
    EXPECT_EQ(decodeReading(0, b0, b1, remain, perC), 3.125);
}

TEST(Decoding, RoundToTenthHalvesToEven)
{
    EXPECT_EQ(roundToTenth(0.25), 0.2);
    EXPECT_EQ(roundToTenth(0.35), 0.3); // 0.34999999999999998: below the half
    EXPECT_EQ(roundToTenth(-0.75), -0.8);
    EXPECT_EQ(roundToTenth(24.8125), 24.8);
    EXPECT_EQ(roundToTenth(-0.04), -0.0);
}

TEST(Decoding, ModelFromSerialNumber)
{
    const struct
    {
        const char* serial;
        std::uint8_t type;
    } cases[] = {
        {"10000700000000AB", kSensorDS1820},
        {"100008000000005C", kSensorDS18S20},
        {"10FFFF0000000012", kSensorDS18S20},
        {"2891A2B3C4D5E6F7", kSensorDS18B20},
        {"28", kSensorDS18B20},
        {"22A1B2C3D4E5F607", kSensorUnknown},
        {"0100000000000000", kSensorUnknown},
        // Text the rule cannot read still gives an answer.
        {"ZZ12345678901234", kSensorUnknown},
        {"2", kSensorUnknown},
        {"-1000700000000AB", kSensorUnknown},
        {"100x07", kSensorDS1820},
        {"1000", kSensorDS1820},
        {"10", kSensorDS1820},
        {"10 +008000000000", kSensorDS1820},
    };
    for (const auto& c : cases)
        EXPECT_EQ(identifySensor(QString::fromLatin1(c.serial)), c.type) << c.serial;
}
