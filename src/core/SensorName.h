#pragma once

#include <QString>

#include <cstdint>

// Display name of a sensor model, from its row in the model table: "DS1820", "DS18S20", "DS18B20", or
// "Неизвестное устройство".
QString sensorName(std::uint8_t sensorType);
