#pragma once

#include "core/Calibration.h"
#include "core/Types.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct Sensor;
struct ProgramState;

// A sensor's name is the user's, checked by sensorNameRefusal (core/SensorName): shown in the window, the
// tray and the broker's device name, never part of a path or a topic (those use the ROM code).

// Why a resolution is refused (outside 9..12 bits), or an empty text.
QString resolutionRefusal(int bits);

// One sensor's own settings, as the settings keep them under its ROM code: its place's (name, colour,
// range and watch flag) and its probe's (calibration and resolution).
struct SensorSettings
{
    // The place's; hasPlace is false for a probe whose place moved to another probe (only its own
    // remain) and for the primary's section, whose place the store's own keys hold.
    struct Place
    {
        QString name; // empty: its model's name
        TColor color = 0;
        bool watched = false;
        double low = kSensorMin;
        double high = kSensorMax;

        bool operator==(const Place&) const = default;
    };
    bool hasPlace = true;
    Place place;
    Calibration calibration;
    std::uint8_t resolution = kDefaultResolution;

    bool operator==(const SensorSettings&) const = default;
};

// The settings a sensor's record holds now.
SensorSettings sensorSettings(const Sensor& sensor);
// Why these settings are refused (the first fault found: the name, the range, the calibration, the
// resolution), or an empty text when they are sane.
QString sensorSettingsRefusal(const SensorSettings& settings);
// Puts the settings into the record: the probe's always, the place's when it has one and `withPlace`.
void applySensorSettings(Sensor& sensor, const SensorSettings& settings, bool withPlace = true);

// How long a conversion of the bus is waited for with the resolutions set: the longest among its found
// sensors (a DS18B20 at its Resolution, other models at their model's time); a clone that ignores the
// setting makes the measuring loop wait longer, as it reads back. The model's time with none found.
int busConversionMs(const ProgramState& state);

// "Выровнять": each listed probe's calibration moved by its change in °C (shiftedCalibration), all of
// them or none. Returns why not (a probe not listed, a correction refused) with nothing changed, or an
// empty text. User-interface thread only.
QString shiftCalibrations(ProgramState& state, const std::vector<std::pair<QString, double>>& changes);

// The dialog's one call: checks the settings and, when they are sane, puts them into the sensor with
// this ROM code and into ProgramState::KnownSensors for the store; nothing is changed when they are
// refused (the reason is returned) or no sensor has the code (an empty text is not returned then: the
// reason says so). User-interface thread only.
QString setSensorSettings(ProgramState& state, const QString& rom, const SensorSettings& settings);
