#pragma once

#include "core/SensorSettings.h"
#include "core/Units.h"

#include <QString>

#include <map>

class RegDocument;
struct ProgramState;

// The settings beside the store's own keys: one section per sensor, keyed by its ROM code
// ("<key>\SENSORS\<ROM>"), and the unit temperatures are shown in ("<key>\DISPLAY", "Units").
//
// A sensor's section holds its place's keys (Name; TempColor, ControlT, LoL and HiL in the forms of the
// store's own keys of those names) and its probe's (Calibration: 0 none, 1 an offset in Offset, 2 two
// points in Raw1, True1, Raw2, True2; Resolution in bits). The primary's place stays in the store's own
// keys, so its section holds only a name of its own and its probe's keys, and it is written only when
// one of those is not the default (or the section exists already): a one-sensor program with nothing
// set writes exactly the keys it always wrote. The unit is written likewise only once it is not Celsius
// or the store holds it.
//
// Reading is tolerant and bounded: at most kMostSensorSections sections, a section whose name is not a
// ROM code is left alone, and a value that is refused (a name too long or with control characters, a
// calibration the rule refuses, a resolution outside 9..12 bits, a range outside the sensor's) gives
// that setting's default.

inline constexpr int kMostSensorSections = 256;

struct ExtraSettings
{
    std::map<QString, SensorSettings> sensors; // keyed by ROM code in capitals
    TempUnit units = TempUnit::Celsius;
};

// What the store under `keyPath` holds beside its own keys.
ExtraSettings readExtraSettings(const RegDocument& store, const QString& keyPath);
// Writes the unit and the section of every sensor found in the state (a section of a sensor not listed
// now is left as it is).
void writeExtraSettings(const ProgramState& state, RegDocument& store, const QString& keyPath);
