#pragma once

#include <QString>

#include <cstdint>

// Turning the sensor's scratchpad bytes into degrees Celsius, and telling the sensor model from its
// serial number. Pure functions, shared by the detection dialog and the measuring thread.
// (The model's display name is sensorName, in SensorName.h.)

// DS1820 / DS18S20: b0 and b1 are the half-degree temperature (b1 nonzero = negative), countRemain and
// countPerC the scratchpad's COUNT REMAIN and COUNT PER °C. The half-degree bit is dropped (a floor,
// negative values included) before the COUNT_REMAIN correction is added, then the result is rounded
// to one decimal, halves to even. A COUNT PER °C of 0 cannot be decoded and gives kNoReading, and so
// does a result more than a degree outside the measuring range (kSensorMin..kSensorMax).
double decodeDS1820(std::uint8_t b0, std::uint8_t b1, std::uint8_t countRemain, std::uint8_t countPerC);

// DS18B20: a 16-bit two's complement value in 1/16 degrees; a high byte above 7 counts as negative.
// Kept at its full resolution. More than a degree outside the measuring range gives kNoReading.
double decodeDS18B20(std::uint8_t b0, std::uint8_t b1);

// The rule for the model: SensorType 1 and 2 take the DS1820 rule, every other value (DS18B20 and
// unknown devices alike) the DS18B20 rule. b6 and b7 are scratchpad bytes 6 and 7.
double decodeReading(std::uint8_t SensorType, std::uint8_t b0, std::uint8_t b1, std::uint8_t b6,
                     std::uint8_t b7);

// The SensorType of a device that answered with the serial number text serial (not empty). The
// family code is the first two characters in hex: 0x28 is a DS18B20; 0x10 is a DS18S20 when the next
// four characters, in hex, are 8 or more, else a DS1820; anything else is an unknown device.
// Text the rule cannot read never stops the search: a family code that is not two hex digits gives
// an unknown device, and a family 0x10 without four hex digits after it gives a DS1820, so its
// readings still take the half-degree rule of its family.
std::uint8_t identifySensor(const QString& serial);
