#pragma once

#include "core/MetricsSettings.h"
#include "core/MqttSettings.h"
#include "core/Sensor.h"
#include "core/Types.h"

#include <QDate>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

// The program's whole state, under the names the rest of the code uses; what belongs to a thermometer
// is in its Sensor record. The application makes one and hands components a reference; tests make
// their own. Values the measuring thread shares with the user-interface thread outside the history
// lock are atomic.
struct ProgramState
{
    ProgramState() = default;
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // --- Settings (loaded at start-up, written back at closing) ---
    std::uint8_t SignalUse = 0;
    std::uint8_t AutoScale = 0; // "Автомасштабирование": the chart fits the readings
    std::uint8_t AutoRun = 0;
    std::uint8_t Port = 0;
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
    // The export for Prometheus.
    MetricsSettings Metrics;
    // The history window's place and size; a width or height of 0 means it has not been shown yet.
    std::int32_t HistoryLeft = 0;
    std::int32_t HistoryTop = 0;
    std::int32_t HistoryWidth = 0;
    std::int32_t HistoryHeight = 0;

    // --- Run-time state ---
    QString DataDir; // per-user data folder, with a trailing "/"
    std::atomic<std::uint8_t> Measuring{0};
    std::atomic<std::uint8_t> SkipFirst{0};
    std::atomic<std::uint8_t> SaveCounter{0};
    std::atomic<FilePauseStep> FilePause{FilePauseStep::None};
    QDate FileDate;
    bool BlinkPhase = false;

    // --- The sensors ---
    // Every sensor the program knows (one today), each at a fixed place: the measuring thread and the
    // window hold them by reference. The store's keys hold the first one's settings.
    std::deque<Sensor> Sensors = std::deque<Sensor>(1);
    // The one the window shows, an index into Sensors. The measuring thread reads it as well, so it
    // changes only while no run measures.
    std::size_t ShownSensor = 0;

    Sensor& shown() { return Sensors.at(ShownSensor); }
    const Sensor& shown() const { return Sensors.at(ShownSensor); }
};
