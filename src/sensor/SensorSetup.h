#pragma once

#include "core/SensorModels.h"

#include <cstdint>

class QString;

class Adapter;

// Configuration bits of a DS18B20 that select its resolution; both set = 12 bits.
inline constexpr std::uint8_t kResolution12Bits = 0x60;

// A model set up to 12 bits (a DS18B20, SensorModel::setUpTo12Bits) whose configuration byte lacks either
// resolution bit measures coarser than a sixteenth of a degree until it is set up. Other models have no
// resolution the program sets.
inline bool needsSetUp(std::uint8_t SensorType, std::uint8_t config)
{
    return modelOf(SensorType).setUpTo12Bits && (config & kResolution12Bits) != kResolution12Bits;
}

// Puts a model set up to 12 bits into that resolution when it needs it (needsSetUp), keeping TH, TL and
// the other configuration bits. Other models are left alone, not even asked. A failed read or write is
// silent: measuring goes on at whatever resolution the sensor has. Nothing is copied into the sensor's
// EEPROM, which a sensor powered up again goes back to: the measuring loop does this before its first
// conversion and again whenever the sensor may have powered up since.
void setUpSensor(Adapter& adapter, std::uint8_t SensorType);

// The same for the device with ROM code `rom`, addressed: its TH, TL and configuration read from its
// scratchpad (bytes 2 to 4).
void setUpSensor(Adapter& adapter, std::uint8_t SensorType, const QString& rom);
