#pragma once

#include "core/Texts.h"

#include <cstdint>
#include <optional>

// What the program knows of each thermometer model, one row per model: how its readings are decoded,
// whether it has a configuration byte and is set up to 12 bits, how long its conversion is waited for,
// and its measuring range. Everything that differs between models is looked up here.

// Decodes scratchpad bytes 0, 1, 6 and 7 into degrees Celsius, before the range check; kNoReading when
// the bytes cannot be decoded. (Decoding.h holds the rules.)
using DecodeRule = double (*)(std::uint8_t b0, std::uint8_t b1, std::uint8_t b6, std::uint8_t b7);

// A conversion at 12 bits takes up to 750 ms, the longest the thermometer families take at their finest
// resolution. The measuring loop waits this long for every model.
inline constexpr int kConversionMs12Bits = 750;

struct SensorModel
{
    std::uint8_t type;                  // the SensorType the program state stores
    std::optional<std::uint8_t> family; // the family code of its ROM code; none for the unknown device
    const Text* name;                   // the name shown for it (Texts)
    DecodeRule decode;
    bool hasConfiguration; // scratchpad byte 4 is a configuration byte with the resolution bits
    bool setUpTo12Bits;    // the measuring loop puts it into 12-bit resolution
    // Byte 6 of its scratchpad may tell a power-up from a conversion (0x0C from power-up, a value that
    // follows the temperature's low byte after a conversion), for a sensor that shows it does
    // (ReadingPolicy). Not for the DS1820/DS18S20, whose power-up bytes equal a real 85.0.
    bool powerUpInByte6;
    int conversionMs; // how long the measuring loop waits for a conversion before reading it
    double minC;      // the measuring range; decodeReading refuses readings well outside it
    double maxC;
};

// The row of a SensorType; the unknown device's for kSensorUnknown and for any value no model has.
const SensorModel& modelOf(std::uint8_t sensorType);

// The first row of a family code (DS1820 for 0x10, which it shares with the DS18S20); the unknown
// device's for a family no row has.
const SensorModel& modelOfFamily(std::uint8_t family);
