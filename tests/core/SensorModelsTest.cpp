#include "core/SensorModels.h"
#include "core/Decoding.h"
#include "core/Texts.h"
#include "core/Types.h"

#include <gtest/gtest.h>

namespace {
struct FamilyCase
{
    std::uint8_t family;
    std::uint8_t type;
    const QString& name;
    DecodeRule decode;
    bool hasConfiguration;
    bool setUpTo12Bits;
    bool powerUpInByte6;
};

const FamilyCase kFamilies[] = {
    // The DS1820 and the DS18S20 share a family; its first row is the DS1820's (the serial number tells
    // them apart, identifySensor). Neither has a configuration byte.
    // Neither has a byte 6 that tells a power-up apart.
    {0x10, kSensorDS1820, Texts::DS1820, decodeHalfDegrees, false, false, false},
    // Only the DS18B20 is set up to 12 bits, and only its power-up is known by byte 6.
    {0x28, kSensorDS18B20, Texts::DS18B20, decodeSixteenths, true, true, true},
    // The DS18B20's kin read out as it does and have its configuration byte, but show as unknown devices
    // and are not set up.
    {0x22, kSensorUnknown, Texts::UnknownDevice, decodeSixteenths, true, false, false},
    {0x3B, kSensorUnknown, Texts::UnknownDevice, decodeSixteenths, true, false, false},
    {0x42, kSensorUnknown, Texts::UnknownDevice, decodeSixteenths, true, false, false},
    // Any other family is the unknown device, which the program knows no configuration byte of.
    {0x01, kSensorUnknown, Texts::UnknownDevice, decodeSixteenths, false, false, false},
};
} // namespace

TEST(SensorModels, RowOfEachFamily)
{
    for (const FamilyCase& c : kFamilies) {
        SCOPED_TRACE(testing::Message() << "family 0x" << std::hex << int{c.family});
        const SensorModel& m = modelOfFamily(c.family);
        EXPECT_EQ(m.type, c.type);
        EXPECT_EQ(*m.name, c.name);
        EXPECT_EQ(m.decode, c.decode);
        EXPECT_EQ(m.hasConfiguration, c.hasConfiguration);
        EXPECT_EQ(m.setUpTo12Bits, c.setUpTo12Bits);
        EXPECT_EQ(m.powerUpInByte6, c.powerUpInByte6);
        // Every model's conversion is waited out alike.
        EXPECT_EQ(m.conversionMs, kConversionMs12Bits);
    }
}

TEST(SensorModels, RowOfEachSensorType)
{
    const struct
    {
        std::uint8_t type;
        const QString& name;
    } cases[] = {
        {kSensorDS1820, Texts::DS1820},   {kSensorDS18S20, Texts::DS18S20},
        {kSensorDS18B20, Texts::DS18B20}, {kSensorUnknown, Texts::UnknownDevice},
        {0, Texts::UnknownDevice},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(*modelOf(c.type).name, c.name) << int{c.type};
        EXPECT_EQ(modelOf(c.type).type, c.type == 0 ? kSensorUnknown : c.type) << int{c.type};
    }
    // The unknown device's type leads to its own row, not to a family's that shares the type.
    EXPECT_FALSE(modelOf(kSensorUnknown).family);
}
