#pragma once

#include <QString>

#include <cstdint>

// Display name of a sensor model, from its row in the model table: "DS1820", "DS18S20", "DS18B20", or
// "Неизвестное устройство".
QString sensorName(std::uint8_t sensorType);

// The name a sensor is given when it joins the program's list. The primary sensor (the one the window
// shows at start) keeps its model's name, as a program with one sensor names it; every other is named
// by its model and the last four hex digits of its ROM code ("DS18B20 …3A28"), so two of one model
// are told apart at a glance.
QString initialSensorName(std::uint8_t sensorType, const QString& rom, bool primary);

// What the detection window and the journal call a device found by a search, from its ROM code: its
// model's name, the unknown device's for a family the model table knows without a model of its own,
// and "не термометр" for any other family.
QString deviceName(const QString& rom);
