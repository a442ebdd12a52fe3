#include "core/SensorModels.h"

#include "core/Decoding.h"
#include "core/Texts.h"
#include "core/Types.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::uint8_t kFamilyDS18S20 = 0x10; // the DS1820's too
constexpr std::uint8_t kFamilyDS1822 = 0x22;
constexpr std::uint8_t kFamilyDS18B20 = 0x28;
constexpr std::uint8_t kFamilyDS1825 = 0x3B;
constexpr std::uint8_t kFamilyDS28EA00 = 0x42;

// The DS28EA00 measures a narrower range than the others.
constexpr double kDS28EA00MinC = -40.0;
constexpr double kDS28EA00MaxC = 85.0;

// The DS1822, DS1825 and DS28EA00 read out as a DS18B20 does and have its configuration byte, but the
// program shows them as unknown devices and leaves their resolution alone: their rows keep the unknown
// device's type and name, and a reading from one goes by the unknown device's row. (A MAX31850 shares
// the DS1825's family code and reads its thermocouple in the same format.)
constexpr std::array<SensorModel, 7> kModels{{
    // clang-format off
    // type           family           name                    decode             config setUp  byte6  conversion           range
    {kSensorDS1820,  kFamilyDS18S20,  &Texts::DS1820,        decodeHalfDegrees, false, false, false, kConversionMs12Bits, kSensorMin, kSensorMax},
    {kSensorDS18S20, kFamilyDS18S20,  &Texts::DS18S20,       decodeHalfDegrees, false, false, false, kConversionMs12Bits, kSensorMin, kSensorMax},
    {kSensorDS18B20, kFamilyDS18B20,  &Texts::DS18B20,       decodeSixteenths,  true,  true,  true,  kConversionMs12Bits, kSensorMin, kSensorMax},
    {kSensorUnknown, kFamilyDS1822,   &Texts::UnknownDevice, decodeSixteenths,  true,  false, false, kConversionMs12Bits, kSensorMin, kSensorMax},
    {kSensorUnknown, kFamilyDS1825,   &Texts::UnknownDevice, decodeSixteenths,  true,  false, false, kConversionMs12Bits, kSensorMin, kSensorMax},
    {kSensorUnknown, kFamilyDS28EA00, &Texts::UnknownDevice, decodeSixteenths,  true,  false, false, kConversionMs12Bits, kDS28EA00MinC, kDS28EA00MaxC},
    // Anything else that answers: read as a DS18B20, never set up.
    {kSensorUnknown, std::nullopt,    &Texts::UnknownDevice, decodeSixteenths,  false, false, false, kConversionMs12Bits, kSensorMin, kSensorMax},
    // clang-format on
}};

constexpr const SensorModel& kUnknownDevice = kModels.back();
static_assert(kUnknownDevice.type == kSensorUnknown && !kUnknownDevice.family);
// Only a configuration byte has resolution bits to set.
static_assert(std::ranges::all_of(kModels, [](const SensorModel& m) {
    return m.hasConfiguration || !m.setUpTo12Bits;
}));
} // namespace

const SensorModel& modelOf(std::uint8_t sensorType)
{
    // The rows that share the unknown device's type are found by their family only.
    const auto it = std::ranges::find_if(kModels, [sensorType](const SensorModel& m) {
        return m.type == sensorType && m.type != kSensorUnknown;
    });
    return it != kModels.end() ? *it : kUnknownDevice;
}

const SensorModel& modelOfFamily(std::uint8_t family)
{
    const auto it = std::ranges::find(kModels, std::optional(family), &SensorModel::family);
    return it != kModels.end() ? *it : kUnknownDevice;
}
