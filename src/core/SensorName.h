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

// A name the user gives a sensor is at most this long; it never goes into a path or a topic (those use
// the ROM code), but it is shown, stored and published as a label.
inline constexpr qsizetype kMaxSensorNameLength = 64;
// Why the user's name for a sensor cannot be taken (too long, or holding control characters such as a
// line break or a tab), empty when it can.
QString sensorNameRefusal(const QString& name);
