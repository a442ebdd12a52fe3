#pragma once

#include "core/Resolution.h"
#include "core/SensorModels.h"
#include "core/Types.h"

#include <cstdint>

class QString;

class Adapter;

// Configuration bits of a DS18B20 that select its resolution; both set = 12 bits.
inline constexpr std::uint8_t kResolution12Bits = kResolutionMask;

// A model whose resolution the loop sets (a DS18B20, SensorModel::setUpTo12Bits) needs its set-up when
// its configuration byte selects another resolution than `bits` (9..12, the probe's setting). Other
// models have no resolution the program sets.
inline bool needsSetUp(std::uint8_t SensorType, std::uint8_t config, int bits = kDefaultResolution)
{
    return modelOf(SensorType).setUpTo12Bits && configurationFor(bits, config) != config;
}

// Puts a model whose resolution the loop sets into resolution `bits` when it needs it (needsSetUp),
// keeping TH, TL and the other configuration bits. Other models are left alone, not even asked. A failed
// read or write is silent: measuring goes on at whatever resolution the sensor has. Nothing is copied
// into the sensor's EEPROM, which a sensor powered up again goes back to: the measuring loop does this
// before its first conversion and again whenever the sensor may have powered up since.
void setUpSensor(Adapter& adapter, std::uint8_t SensorType, int bits = kDefaultResolution);

// The same for the device with ROM code `rom`, addressed: its TH, TL and configuration read from its
// scratchpad (bytes 2 to 4).
void setUpSensor(Adapter& adapter, std::uint8_t SensorType, const QString& rom,
                 int bits = kDefaultResolution);
