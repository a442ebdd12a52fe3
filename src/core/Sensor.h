#pragma once

#include "core/Calibration.h"
#include "core/SensorModels.h"
#include "core/Types.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// The history group: written by the measuring thread, read by the display. Guarded as a whole by
// Sensor::HistoryLock; readers copy it under the lock and work on the copy.
struct HistoryGroup
{
    std::array<Sample, kHistorySize> Samples;
    std::uint8_t SampleCount = 0; // valid records at the front of Samples, newest first
    std::uint8_t Phase = 0;       // cyclic count of valid readings, 0..139
    double TMax = kSensorMax;
    double TMin = kSensorMin;
    std::uint8_t SensorError = 0;

    HistoryGroup() { Samples.fill(Sample{kNoReading, 0.0, 0.0}); }
};

// One thermometer: who it is, how it is watched and drawn, and what it has read. The measuring thread
// and the user-interface thread share it; what they share outside the history lock is atomic. Neither
// copied nor moved, since both threads hold it by reference; only the program's list shifts records
// (takeOver) when one is removed, on the user-interface thread while the measuring thread waits.
struct Sensor
{
    Sensor() = default;
    Sensor(const Sensor&) = delete;
    Sensor& operator=(const Sensor&) = delete;

    // --- Who it is (set by the search) ---
    std::atomic<std::uint8_t> SensorFound{0};
    std::atomic<std::uint8_t> SensorType{kSensorUnknown}; // its row in the model table
    QString SerialNumber;                                 // its ROM code as the program shows it
    QString Name; // what the program calls it; empty: its model's name (initialSensorName)

    // --- How it is watched and drawn (settings) ---
    TColor TempColor = 0;                  // its curve on the chart
    std::atomic<std::uint8_t> ControlT{0}; // "Контролировать": the permitted range is watched
    std::atomic<double> LoL{kSensorMin};
    std::atomic<double> HiL{kSensorMax};

    // --- The probe's own (they stay with its ROM code when the place moves to another probe) ---
    // Its resolution in bits (9..12), set in its scratchpad at every power-up; models without a
    // configuration byte ignore it.
    std::atomic<std::uint8_t> Resolution{kDefaultResolution};

    // Its calibration, read by the measuring thread for every reading; under HistoryLock.
    Calibration calibration() const
    {
        std::lock_guard lock(HistoryLock);
        return Calib;
    }
    void setCalibration(const Calibration& c)
    {
        std::lock_guard lock(HistoryLock);
        Calib = c;
    }

    // --- What it has read ---
    TColor AlarmColor = 0; // the indicator's colour while its alarm blinks

    // --- How the window shows it (user-interface thread only, never stored) ---
    bool ChartOverlay = false; // its curve is drawn into the chart under the shown sensor's
    // Its alarm stands by its newest counted reading (ReadingReactions::windowAlarm): the window sounds
    // for any sensor's alarm and blinks its row.
    bool WindowAlarm = false;
    HistoryGroup History;
    mutable std::mutex HistoryLock;
    Calibration Calib; // through calibration() and setCalibration()

    // The search found it: it is measured rather than the demonstration wave.
    bool found() const { return SensorFound != 0; }
    // Its row in the model table (the unknown device's until it is found).
    const SensorModel& model() const { return modelOf(SensorType); }
    // The name the program shows for it: Name, or its model's while it has none.
    QString name() const;
    // The same for the measuring thread, which reads it while the user may rename the sensor: Name is
    // changed under HistoryLock (setName) once a run may measure it.
    QString nameForReading() const
    {
        std::lock_guard lock(HistoryLock);
        return name();
    }
    void setName(const QString& name)
    {
        std::lock_guard lock(HistoryLock);
        Name = name;
    }
    // Its ROM code as the program shows it (for the window, the dialogs and the outlets).
    const QString& romCode() const { return SerialNumber; }

    // Becomes `other` (who it is, its settings and its history), for the list closing up over a removed
    // record. Only while the measuring thread waits or no run measures.
    void takeOver(const Sensor& other);

    // A consistent copy of the history group, taken under its lock.
    HistoryGroup copyHistory() const
    {
        std::lock_guard lock(HistoryLock);
        return History;
    }
};
