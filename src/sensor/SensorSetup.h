#pragma once

#include <cstdint>

class Adapter;

// Configuration bits of a DS18B20 that select its resolution; both set = 12 bits.
inline constexpr std::uint8_t kResolution12Bits = 0x60;

// Puts a DS18B20 (SensorType 3) into 12-bit resolution when its configuration lacks either bit,
// keeping TH, TL and the other configuration bits. Other models are left alone. A failed read or
// write is silent: measuring goes on at whatever resolution the sensor has. Nothing is copied into
// the sensor's EEPROM, which a sensor powered up again goes back to: this is repeated at every start
// and by the measuring loop whenever the sensor answers again after failing or restarting.
void setUpSensor(Adapter& adapter, std::uint8_t SensorType);
