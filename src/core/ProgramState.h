#pragma once

#include "core/MetricsSettings.h"
#include "core/MqttSettings.h"
#include "core/Sensor.h"
#include "core/SensorSettings.h"
#include "core/Types.h"
#include "core/Units.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>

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
    // The unit temperatures are shown in (display only: files, broker and store stay in °C).
    TempUnit Units = TempUnit::Celsius;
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
    // Every sensor the program knows, each at a fixed place and keyed by its ROM code; never renumbered.
    // The first is the primary sensor (the one the window shows at start): the store's keys hold its
    // settings, and its file and topics are a one-sensor program's. Without a sensor found the list
    // holds the primary's record alone, unfound (the demonstration).
    //
    // The threading rule: the list grows and shrinks only on the user-interface thread, and only in a
    // measuring cycle's one synchronous refresh (the measuring thread waits for it) or while no run
    // measures. The measuring thread never changes the container, reads it only between refreshes and
    // never keeps a Sensor& (or an index) across a refresh: after each one it looks its sensors up again
    // by ROM code. A removal the user asks for while a run measures waits in RemovalsAsked for the
    // next refresh (MeasuringRun::removeSensor).
    std::deque<Sensor> Sensors = std::deque<Sensor>(1);
    // The one the window shows, an index into Sensors. It changes only on the user-interface thread (the
    // user's choice at any time, a removal under the rule above); the measuring thread reads it too.
    std::atomic<std::size_t> ShownSensor{0};
    // The primary sensor's ROM code (a setting), so a sensor that joins and sorts first in the search
    // never takes its place; empty until a sensor has been found.
    QString PrimarySN;
    // Devices the last detection found on the port, thermometers or not: with more than one, every
    // command is addressed to its device.
    std::size_t BusDevices = 0;
    // Every sensor's own settings the store holds, keyed by its ROM code in capitals, for a sensor
    // that joins the list (addSensor) and for the store at closing; the dialog's changes come here too
    // (setSensorSettings). User-interface thread only.
    std::map<QString, SensorSettings> KnownSensors;
    // ROM codes (in capitals) whose place the user removed in this run: the store forgets the place's
    // settings and keeps the probe's. User-interface thread only.
    QStringList ForgottenPlaces;
    // ROM codes the user removed while a run measured, for its next refresh. User-interface thread only.
    QStringList RemovalsAsked;

    Sensor& shown() { return Sensors.at(ShownSensor); }
    const Sensor& shown() const { return Sensors.at(ShownSensor); }
    Sensor& primary() { return Sensors.front(); }
    const Sensor& primary() const { return Sensors.front(); }

    // Where the sensor with this ROM code is in Sensors; nullopt for none (an empty code finds none).
    std::optional<std::size_t> sensorIndex(const QString& rom) const;
    // The sensors found and measured: those with a ROM code whose search found them.
    std::size_t foundSensorCount() const;
    // A sensor found by a search joins the list: the primary's place while that holds none (keeping its
    // stored settings), otherwise at the end, named by initialSensorName, with the primary's range,
    // watch flag and colours until it has settings of its own. Settings the store holds for its ROM
    // code (KnownSensors) are put into it: the probe's always, the place's except for the primary,
    // whose place the store's own keys hold. A code already listed is found again in
    // its place. Under the threading rule above.
    Sensor& addSensor(const QString& rom, std::uint8_t sensorType);
    // The user removes a sensor: its record goes and the list closes up behind it; the shown sensor
    // stays shown (the primary, when it was the one removed). Its place is forgotten (ForgottenPlaces);
    // its probe's calibration and resolution stay in KnownSensors for when it comes back. The primary itself
    // is not removed: false, as for a code not listed. Under the threading rule above.
    bool removeSensor(const QString& rom);
    // The place bound to probe `from` moves to probe `to` (both listed, of the same model): the place's
    // record (name, colour, range, watch flag, history) is bound to `to` from now on, and `to`'s own record
    // goes (the list closes up behind it, as removeSensor does). The primary's place moving makes `to` the
    // remembered primary (PrimarySN). The primary's probe itself cannot take another place: false, as for
    // codes not listed, the same code twice or another model. Under the threading rule above.
    bool replaceProbe(const QString& from, const QString& to);
    // Keeps `count` records (at least one), dropping the last ones or adding unfound ones.
    void resizeSensors(std::size_t count);
};
