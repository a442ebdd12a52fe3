#pragma once

#include "core/Calibration.h"
#include "core/Types.h"
#include "sensor/SensorEeprom.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct Sensor;

// What the sensor's dialog ("Параметры датчика") edits, and what it asks of the rest of the program. The
// dialog works on these values and interfaces only: whoever opens it fills the values in from the sensor's
// record and its probe's settings, and stores what it gives back after OK under the threading rule of the
// sensor list (the measuring thread reads the name).

// A probe's calibration: the program's own value (core/Calibration), edited as it is.
using ProbeCalibration = Calibration;

// The dialog's values: the place (the sensor record) and the probe it is bound to.
struct SensorSettingsModel
{
    // --- The place ---
    QString rom;                        // the probe's ROM code it is bound to now
    std::uint8_t type = kSensorUnknown; // that probe's row in the model table
    QString name;                       // empty: the model's name
    TColor color = 0;                   // its curve and its row
    double low = kSensorMin;            // the permitted range
    double high = kSensorMax;
    bool watched = false; // "Контролировать"
    // After OK: the probe the place moves to (name, range, colour and history files go with it), empty
    // for none. The calibration and resolution below stay with the old probe.
    QString replacement;

    // --- The probe (rom) ---
    ProbeCalibration calibration;
    int resolutionBits = kMostResolutionBits; // set at every power-up; only for a model with a configuration

    bool operator==(const SensorSettingsModel&) const = default;
};

// The place's values of a sensor record, with the probe's at their defaults (the caller adds the probe's
// own settings).
SensorSettingsModel placeSettingsOf(const Sensor& sensor);

// The pure rules the dialog follows (the calibration rule and the resolutions' timing), so what it shows
// and refuses is what the measuring loop does.
class SensorSettingsRules
{
public:
    virtual ~SensorSettingsRules() = default;
    // Why the calibration cannot be used (the text the dialog shows), empty when it can.
    virtual QString calibrationRefusal(const ProbeCalibration& calibration) const = 0;
    // `raw` corrected by a calibration the rule accepts.
    virtual double corrected(const ProbeCalibration& calibration, double raw) const = 0;
    // How long a conversion at `bits` takes the model, in milliseconds.
    virtual double conversionMs(std::uint8_t type, int bits) const = 0;
};

// What the dialog asks of the bus. The two procedures are asynchronous: the dialog never waits for the
// bus, a close request closes it at once, and `done` (called later on the user-interface thread, at most
// once) finds the dialog gone and is ignored then. The procedure itself always runs to its end.
class SensorProbeActions
{
public:
    // A probe on the bus a place may move to.
    struct Candidate
    {
        QString rom;
        std::uint8_t type = kSensorUnknown;
    };
    // What a procedure came to, as the user reads it (the save's outcome or the clone check's findings).
    using Done = std::function<void(const QString& text)>;

    virtual ~SensorProbeActions() = default;
    // Writes `bits` into the probe's EEPROM, only when it holds another value, and confirms it after RECALL
    // E².
    virtual void saveResolution(const QString& rom, int bits, Done done) = 0;
    // The clone check on the probe (conversions and a configuration change read back).
    virtual void cloneCheck(const QString& rom, Done done) = 0;
    // Probes found on the bus that no place holds.
    virtual std::vector<Candidate> replaceCandidates() const = 0;
    // The bus's conversion time, in milliseconds, with the probe `rom` at `bits`.
    virtual double busConversionMs(const QString& rom, int bits) const = 0;
};
