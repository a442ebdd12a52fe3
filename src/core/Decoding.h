#pragma once

#include <QString>

#include <cstdint>

// Turning the sensor's scratchpad bytes into degrees Celsius, and telling the sensor model from its
// serial number. Pure functions, shared by the detection dialog and the measuring thread.
// (The model's display name is sensorName, in SensorName.h.)

// The decoding rules of the model table (SensorModels.h), before the range check: the result in degrees,
// or kNoReading for bytes that cannot be decoded.
// DS1820 / DS18S20: b0 and b1 are the half-degree temperature (b1 nonzero = negative), countRemain and
// countPerC the scratchpad's COUNT REMAIN and COUNT PER °C. The half-degree bit is dropped (a floor,
// negative values included) before the COUNT_REMAIN correction is added, then the result is rounded
// to one decimal, halves to even. A COUNT PER °C of 0 cannot be decoded.
double decodeHalfDegrees(std::uint8_t b0, std::uint8_t b1, std::uint8_t countRemain, std::uint8_t countPerC);
// DS18B20 and its kin: a 16-bit two's complement value in 1/16 degrees; a high byte above 7 counts as
// negative. Kept at its full resolution; bytes 6 and 7 play no part.
double decodeSixteenths(std::uint8_t b0, std::uint8_t b1, std::uint8_t b6, std::uint8_t b7);

// A reading of the model: its row's rule, then its range check. A result more than a degree outside the
// model's measuring range gives kNoReading. SensorType 1 and 2 take the half-degree rule, every other
// value (DS18B20 and unknown devices alike) the sixteenths. b6 and b7 are scratchpad bytes 6 and 7.
double decodeReading(std::uint8_t SensorType, std::uint8_t b0, std::uint8_t b1, std::uint8_t b6,
                     std::uint8_t b7);

// A DS1820's and a DS18B20's reading (decodeReading for the model).
double decodeDS1820(std::uint8_t b0, std::uint8_t b1, std::uint8_t countRemain, std::uint8_t countPerC);
double decodeDS18B20(std::uint8_t b0, std::uint8_t b1);

// The SensorType of a device that answered with the serial number text serial (not empty). The
// family code is the first two characters in hex, whose row in the model table gives the type (0x28 a
// DS18B20, any family the program does not tell apart an unknown device); 0x10 is a DS18S20 when the
// next four characters, in hex, are 8 or more, else a DS1820.
// Text the rule cannot read never stops the search: a family code that is not two hex digits gives
// an unknown device, and a family 0x10 without four hex digits after it gives a DS1820, so its
// readings still take the half-degree rule of its family.
std::uint8_t identifySensor(const QString& serial);
