#pragma once

#include "core/SensorModels.h"
#include "core/Types.h"

#include <QString>

#include <cstdint>
#include <optional>

// What a counted reading means beyond its value, decided once for every listener by ReadingWatch.
struct ReadingMeaning
{
    // The alarm's state (the permitted range watched and the reading outside it), when first known or
    // changed; a failed reading tells none (nothing is known about the temperature then).
    std::optional<bool> alarm;
    bool alarmBegins = false;   // the alarm stands now and did not, or a failure streak came between
    bool alarmEnds = false;     // it stood and does not now
    bool failureBegins = false; // the first failure of the run, or the first after a good reading
    bool failureEnds = false;   // the first good reading after a failure

    bool operator==(const ReadingMeaning&) const = default;
};

// One counted reading as the measuring loop hands it out, the same to the data file and every other
// outlet: its sensor, its value, the permitted range it was judged by and what it means.
struct Reading
{
    QString sensor;                     // the sensor's ROM code (serial number); empty for the demonstration
    QString name;                       // the sensor's name as the program shows it
    std::uint8_t type = kSensorUnknown; // its row in the model table
    // The sensor the window shows at start: its file and its topics are a one-sensor program's.
    bool primary = true;
    double t = kNoReading;   // corrected by the probe's calibration: what every outlet uses
    double raw = kNoReading; // as the probe read it, before the calibration (t itself without one)
    bool calibrated = false; // the probe has a calibration (raw may still equal t)
    bool watched = false;    // the permitted range is watched ("Контролировать")
    double low = 0.0;        // the permitted range
    double high = 0.0;
    // The range the data file writes beside it: the newest held record's, as stored files always had it.
    // For a good reading that is the range recorded with it; a failure holds no record, so its line
    // carries the last good reading's range (0..0 before any), which need not be low..high.
    double loggedLow = 0.0;
    double loggedHigh = 0.0;
    bool periodDue = false; // it falls on the logging period, whether or not the data file is written
    ReadingMeaning meaning;

    bool failed() const { return isFailedReading(t); }
};
