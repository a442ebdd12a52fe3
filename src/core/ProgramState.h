#pragma once

#include "core/MqttSettings.h"
#include "core/Types.h"

#include <QDate>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// The history group: written by the measuring thread, read by the display. Guarded as a whole by
// ProgramState::HistoryLock; readers copy it under the lock and work on the copy.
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

// The program's whole state, under the names the rest of the code uses. The application makes one
// and hands components a reference; tests make their own. Values the measuring thread shares with
// the user-interface thread outside the history lock are atomic.
struct ProgramState
{
    ProgramState() = default;
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // --- Settings (loaded at start-up, written back at closing) ---
    std::uint8_t SignalUse = 0;
    std::atomic<std::uint8_t> ControlT{0}; // "Контролировать": the permitted range is watched
    std::uint8_t AutoScale = 0; // "Автомасштабирование": the chart fits the readings
    std::uint8_t AutoRun = 0;
    std::uint8_t Port = 0;
    TColor TempColor = 0;
    TColor TempValueColor = 0; // the indicator's text
    TColor NormalColor = 0;
    TColor StopColor = 0;
    TColor ErrorColor = 0;
    TColor LoTColor = 0;
    TColor HiTColor = 0;
    TColor LPTColor = 0;
    TColor HPTColor = 0;
    double LoT = kSensorMin;
    double HiT = kSensorMax;
    std::atomic<double> LoL{kSensorMin};
    std::atomic<double> HiL{kSensorMax};
    std::atomic<Logging> Save{Logging::Off};
    std::atomic<std::uint8_t> PeriodSave{0};
    FileKind FileType = FileKind::Daily;
    QString FileSave;
    std::uint8_t HideInTray = 0;
    std::uint8_t HideForAutoRun = 0;
    std::uint8_t ShowTempInTray = 0;
    // Run on an alarm's beginning and end and on a failure streak's beginning; empty for none.
    QString AlarmCommand;
    // Publishing to an MQTT broker (the password is kept in the keyring, not here).
    MqttSettings Mqtt;
    // The history window's place and size; a width or height of 0 means it has not been shown yet.
    std::int32_t HistoryLeft = 0;
    std::int32_t HistoryTop = 0;
    std::int32_t HistoryWidth = 0;
    std::int32_t HistoryHeight = 0;

    // --- Run-time state ---
    QString DataDir; // per-user data folder, with a trailing "/"
    std::atomic<std::uint8_t> SensorFound{0};
    std::atomic<std::uint8_t> SensorType{kSensorUnknown};
    QString SerialNumber;
    std::atomic<std::uint8_t> Measuring{0};
    std::atomic<std::uint8_t> SkipFirst{0};
    std::atomic<std::uint8_t> SaveCounter{0};
    std::atomic<FilePauseStep> FilePause{FilePauseStep::None};
    QDate FileDate;
    TColor AlarmColor = 0;
    bool BlinkPhase = false;

    HistoryGroup History;
    mutable std::mutex HistoryLock;

    // A consistent copy of the history group, taken under its lock.
    HistoryGroup copyHistory() const
    {
        std::lock_guard lock(HistoryLock);
        return History;
    }
};
