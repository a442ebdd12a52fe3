#pragma once

#include "app/DisplayPanel.h"
#include "app/MeasuringSession.h"
#include "dialogs/CoreSettingsRules.h"
#include "display/Alarm.h"
#include "settings/SettingsStore.h"

#include <QHash>
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Adapter;
class AlarmCommand;
class MetricsExport;
class AlarmSound;
class Clock;
class SensorSettingsDialog;
class DataFile;
class HistoryWindow;
class MessageBoxes;
class PasswordStore;
class PortMenu;
class ProbeActions;
class Publishing;
class RangeEditors;
class ReadingSink;
class SensorMenu;
class SensorsPanel;
class QDockWidget;
class TrayIcon;
class VersionInfo;
struct ProgramState;
struct Sensor;
struct SensorSettingsModel;

namespace Ui {
class MainWindow;
}

// The main window: its widgets and menus, the commands behind them and the views the display, the
// alarm, the detection and the measuring session show through. The tray icon and the measuring
// session's life cycle are parts it owns.
class MainWindow : public QMainWindow, public SessionView, public AlarmView
{
    Q_OBJECT
public:
    // Builds the window and runs the start-up sequence; the settings come from and go back to `settings`.
    // With a data file, logging opens it at start-up, the measuring thread writes to it and closing
    // closes it; without one (tests) nothing is logged and the options, which change it, do not open.
    // `sound` is the alarm's.
    MainWindow(ProgramState& state, Adapter& adapter, Clock& clock, MessageBoxes& messages, AlarmSound& sound,
               const SettingsLocation& settings = SettingsLocation::standard(), DataFile* dataFile = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // What takes the readings beyond the window: the broker, the alarm command, the export for
    // Prometheus, and the sink the measuring loop hands them to, with the store of the broker's password. Any
    // may be null (then that part is not there). Set before the window is shown.
    struct Outlets
    {
        Publishing* publishing = nullptr;
        AlarmCommand* command = nullptr;
        ReadingSink* sink = nullptr;
        PasswordStore* passwords = nullptr;
        MetricsExport* metrics = nullptr;
    };
    void setOutlets(const Outlets& outlets);

    // What "Выровнять" changes: each listed probe's calibration offset gains its change, all of them or
    // none; returns why it could not (nothing then changed). Until set, equalising says calibration is
    // not available.
    using OffsetChanges = std::vector<std::pair<QString, double>>; // ROM code, change in °C
    using ChangeOffsets = std::function<std::optional<QString>(const OffsetChanges& changes)>;
    void setChangeOffsets(ChangeOffsets change) { m_changeOffsets = std::move(change); }
    // What "Заменить датчик..." opens for a place (ROM code); by default the choice of a probe on the bus
    // (ReplaceSensorDialog), whose OK moves the place (replaceProbe).
    void setReplaceSensor(std::function<void(const QString& rom)> replace);
    // The place bound to probe `from` moves to probe `to` (ProgramState::replaceProbe) with its data files
    // (a place other than the primary: its folder or file named by the probe's ROM code is renamed; the
    // primary's keep their names), at the next cycle's refresh while a run measures, at once otherwise.
    // The outlets forget `from` and `to` (ReadingSink::sensorRemoved), so `to` is published anew as the
    // place. A refusal (the target's files exist already, the primary's probe) is shown; nothing changes.
    void replaceProbe(const QString& from, const QString& to);

    // Commands
    void onStartStopClicked();
    void onResetClicked();
    void onExitClicked();
    void onAutoRunClicked();
    void onSignalUseClicked();
    void onWebPageClicked();
    // The shown sensor's settings, its colours among them ("Датчик...", F4), the options ("Параметры...")
    // and the About window, each modal; menu and tray share their actions.
    void onColorSettingsClicked();
    // The sensor's settings for the sensor with this ROM code (the panel's "Параметры датчика"; F4 and
    // "Датчик..." open them for the shown sensor); nothing for a code not listed.
    void openSensorSettings(const QString& rom);
    // "Выровнять": the checked sensors' offsets, to their common mean, after the user agrees.
    void equaliseChecked();
    void onOptionsClicked();
    void onAboutClicked();
    // "Публикация MQTT...": the broker and the alarm command.
    void onMqttClicked();
    // The history window ("История...", F6), non-modal and one at a time; it closes with the program.
    void onHistoryClicked();
    void selectPort(std::uint8_t port);
    // Detection, then the automatic start rule; runs at the first activation and after a port change.
    void detectAndAutoStart();

    // A request to close the program (the exit command, a termination signal, the end of the session);
    // see MeasuringSession::requestClose.
    void requestClose(bool unattended) { m_session->requestClose(unattended); }
    // Measuring has ended by itself (a data-file line could not be written): the window returns to
    // the state the stop command leaves.
    void measuringFailed() { m_session->measuringFailed(); }

    // MeasureView: called on this thread while the measuring thread waits.
    void refreshDisplay() override;
    void showCycle(std::span<const Reading> readings) override;
    void showAdapterKind(AdapterKind kind) override;
    // After a good refresh: the title, the tray hint and the tray digits for reading t.
    void showReading(double t);
    // After a reported failure: the error title, the tray's own icon and its hint, and with `balloon`
    // the error balloon.
    void showSensorError(bool balloon);

    // AlarmView: the alarm brings the window back and shows SignalUse on its menu item.
    void restoreAndRaise() override;
    void showSignalUse(bool on) override;
    void blinked() override;

    // The application title (taskbar text and message-box caption).
    void setApplicationTitle(const QString& title);
    QString applicationTitle() const;

    // SessionView: what a detection found, and what starting, stopping and closing show.
    void checkPort(std::uint8_t port) override;
    void setSensorPanel(const QString& text) override;
    void sensorsChanged() override;
    void setPortPanel(const QString& text, const QString& hint) override;
    void showRunStarted() override;
    void showRunStopping() override;
    void showRunEnded() override;
    void setDialogCommandsEnabled(bool enabled) override;
    void writeSettings() override;

    // Parts the tests look at.
    Ui::MainWindow& ui() { return *m_ui; }
    TrayIcon& tray() { return *m_tray; }
    MeasuringSession& session() { return *m_session; }
    const Alarm& alarm() const { return m_display->alarm(); }
    Alarm& alarm() { return m_display->alarm(); }
    // Made at the first call (a second sensor, or a test), in the dock beside the display.
    SensorsPanel& sensorsPanel();
    QDockWidget& sensorsDock();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void initialize();
    void buildMenus();
    void onControlTClicked();
    void onAutoScaleClicked();
    void setStartStopCaption(const QString& caption);
    // The product name back in the title and the tray hint.
    void showProductTitle();
    // The thermometer's scale and the range editors in the shown unit (at start and when it changes).
    void showUnits();
    void showRangeLabelColors();
    // The broker, the alarm command and the export take the settings now held (`passwordChanged`: start
    // the broker again anyway).
    void applyOutletSettings(bool passwordChanged);
    // The export for Prometheus takes its settings; a port in use is said in a box.
    void updateMetrics();
    // The status bar's panel for the broker and the alarm command, shown while either is in use.
    void showOutletStatus();
    // The window shows another of the bus's sensors, or forgets one that no longer answers.
    void showSensor(const QString& rom);
    void removeSensor(const QString& rom);
    // The status bar's model panel: the shown sensor, and with several its place among them.
    void showSensorPanel();
    // The title and the tray for the shown sensor's newest reading (the product name when it has none).
    void showShownSensorReading();
    // The sensors panel shows with more than one sensor, its rows the list's; the window's fixed size
    // follows, and the window stays on its screen.
    void showSensorsPanel();
    // Another sensor than the shown one alarms (by its newest counted reading).
    bool alarmElsewhere() const;
    // After a refresh: the panel's rows, blinking while the alarm runs.
    void refreshSensorsPanel();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The sensor dialog's place values after OK: the colour, the range and its watch at once, the name
    // (which the measuring thread reads) at the next cycle's refresh or now when no run measures.
    void storePlaceSettings(const SensorSettingsModel& place);
    // The reading the sensor dialog shows beside the serial number: the indicator's for the shown sensor.
    QString dialogReadingText(const Sensor& sensor) const;
    void applyNamesAsked();
    // The choice of a probe for the place `rom`, and the move after OK.
    void chooseReplacement(const QString& rom);
    // Why the place cannot move now, empty when it can (nothing changes either way).
    QString replacementRefusal(const QString& from, const QString& to) const;
    // Carries the replacements asked out, under the threading rule (a refresh or no run).
    void applyReplacementsAsked();

    ProgramState& m_state;
    Adapter& m_adapter;
    Clock& m_clock;
    MessageBoxes& m_messages;
    Outlets m_outlets;
    std::unique_ptr<Ui::MainWindow> m_ui;
    SettingsLocation m_settings;
    std::unique_ptr<VersionInfo> m_versionInfo;      // the program's VersionInfo, from start-up to closing
    SensorSettingsDialog* m_colorSettings = nullptr; // while it is shown: told of every new reading
    QHash<QString, QString> m_namesAsked;            // ROM code -> name, for the next refresh
    std::vector<std::pair<QString, QString>> m_replacementsAsked; // from, to; for the next refresh
    // The indicator, readouts, thermometer and chart, with the alarm; also holds the stored settings
    // that live in the window (its two check boxes and the indicator's text colour).
    std::unique_ptr<DisplayPanel> m_display;
    std::unique_ptr<RangeEditors> m_editors; // the chart-range and permitted-range editors
    std::unique_ptr<PortMenu> m_portMenu;
    std::unique_ptr<SensorMenu> m_sensorMenu;
    CoreSettingsRules m_sensorRules;      // the sensor dialog's calibration and conversion-time rules //
                                          // "Датчики", in the menu bar with more than one sensor
    QDockWidget* m_sensorsDock = nullptr; // beside the display with more than one sensor; owned by the window
    SensorsPanel* m_sensorsPanel = nullptr; // in the dock
    ChangeOffsets m_changeOffsets;
    // Good readings each sensor has made since "Выровнять" last changed its offset.
    std::map<QString, std::size_t> m_readingsSinceEqualise;
    QString m_sensorPanelText; // the model panel's text as the detection set it
    std::function<void(const QString& rom)> m_replaceSensor;
    std::unique_ptr<TrayIcon> m_tray;
    DataFile* m_dataFile = nullptr;
    std::unique_ptr<HistoryWindow> m_history; // made when first opened
    bool m_activated = false;                 // the detection has run (the first activation or a port change)
    // The sensor dialog's procedures on the bus. Before the session, so it outlives the thread whose jobs
    // answer through it.
    std::unique_ptr<ProbeActions> m_probeActions;
    // Last, so it goes first: the thread it may still end calls back into everything above.
    std::unique_ptr<MeasuringSession> m_session;
};
