#pragma once

#include "Alarm.h"
#include "DisplayRefresh.h"
#include "MeasureView.h"
#include "PortView.h"
#include "SettingsStore.h"
#include "TemperatureIndicator.h"

#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <memory>

class Adapter;
class Clock;
class DataFile;
class MessageBoxes;
class QDialog;
class QMenu;
class QSystemTrayIcon;
class RangeEditors;
class MeasuringThread;
class VersionInfo;
class DetectionDialog;
struct ProgramState;

namespace Ui {
class MainWindow;
}

// The main window: start-up, commands, the measuring thread's life, the tray icon and closing.
class MainWindow : public QMainWindow,
                   public MeasureView,
                   public DisplayView,
                   public AlarmView,
                   public PortView
{
    Q_OBJECT
public:
    // Builds the window and runs the start-up sequence; the settings come from and go back to `settings`.
    // With a data file, logging opens it at start-up, the measuring thread writes to it and closing
    // closes it; without one (tests) nothing is logged.
    MainWindow(ProgramState& state, Adapter& adapter, Clock& clock, MessageBoxes& messages,
               const SettingsLocation& settings = SettingsLocation::standard(), DataFile* dataFile = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Commands
    void onStartStopClicked();
    void onResetClicked();
    void onExitClicked();
    void onAutoRunClicked();
    void onSignalUseClicked();
    void onWebPageClicked();
    // The colour settings ("Датчик...", F4), the options ("Параметры...") and the About window, each
    // modal; menu and tray share their actions.
    void onColorSettingsClicked();
    void onOptionsClicked();
    void onAboutClicked();
    void selectPort(std::uint8_t port);
    void onMinimizeRestoreClicked();
    // Detection, then the automatic start rule; runs at the first activation and after a port change.
    void detectAndAutoStart();

    // A request to close the program (the exit command, a termination signal, the end of the session).
    // It always wins: open message boxes and the detection dialog are dismissed as if cancelled, and
    // the window closes the normal way as soon as the wait it interrupted has unwound. `unattended`:
    // nobody is there to answer, so later messages go to standard error instead of boxes.
    void requestClose(bool unattended);
    // Measuring has ended by itself (a data-file line could not be written): the window returns to
    // the state the stop command leaves.
    void measuringFailed();

    // MeasureView: called on this thread while the measuring thread waits.
    void refreshDisplay() override;
    void showReading(double t) override;
    void showSensorError() override;
    // The reading's whole degrees as digits in the tray icon.
    void showTempInTray(double temp);

    // PortView: the port menu's check marks and status bar panels 0 and 1, set by the detection.
    void uncheckAllPorts() override;
    void checkPort(std::uint8_t port) override;
    void setSensorPanel(const QString& text) override;
    void setPortPanel(const QString& text) override;

    // DisplayView: what the display refresh reads and shows.
    bool controlT() const override;
    bool autoScale() const override;
    void showReadouts(const QString& max, const QString& min, const QString& avg) override;
    void showThermometer(const QImage& image) override;
    void showChart(const QImage& image) override;
    void showProductTitle() override;
    // AlarmView: the alarm brings the window back and shows SignalUse on its menu item.
    void restoreAndRaise() override;
    void showSignalUse(bool on) override;

    // The application title (taskbar text and message-box caption).
    void setApplicationTitle(const QString& title);
    QString applicationTitle() const;

    // Parts the tests look at.
    Ui::MainWindow& ui() { return *m_ui; }
    QSystemTrayIcon& trayIcon() { return *m_trayIcon; }
    QMenu& trayMenu() { return *m_trayMenu; }
    MeasuringThread* readTemp() const { return m_readTemp.get(); }
    QTimer& blinkTimer() { return m_timer; }
    // Sensor-error balloons shown so far (each one is a desktop notification).
    int balloonsShown() const { return m_balloons; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void initialize();
    void finishClosing();
    void buildMenus();
    void buildPortMenu();
    void onControlTClicked();
    void onAutoScaleClicked();
    void onMinimized();
    void showDetection();
    void startMeasuring();
    void stopMeasuring();
    void endThread();
    void setStartStopCaption(const QString& caption);
    void afterWait();
    // Shows a dialog modally; meanwhile no other dialog can be opened from the menu or the tray, and a
    // close request rejects it.
    void showModal(QDialog& dialog);
    void setDialogActionsEnabled(bool enabled);
    void showRangeLabelColors();

    // Marks a local wait of the user-interface thread (a dialog, a message box, the end of the
    // measuring thread); a close that arrives meanwhile is carried out once the outermost wait is over.
    class WaitScope
    {
    public:
        explicit WaitScope(MainWindow& w) : m_w(w) { ++m_w.m_waits; }
        ~WaitScope()
        {
            if (--m_w.m_waits == 0)
                m_w.afterWait();
        }
        WaitScope(const WaitScope&) = delete;
        WaitScope& operator=(const WaitScope&) = delete;

    private:
        MainWindow& m_w;
    };

    ProgramState& m_state;
    Adapter& m_adapter;
    Clock& m_clock;
    MessageBoxes& m_messages;
    std::unique_ptr<Ui::MainWindow> m_ui;
    // The stored settings that live in the window: its two check boxes and the indicator's text colour.
    class StoredUi;
    std::unique_ptr<StoredUi> m_storedUi;
    SettingsLocation m_settings;
    std::unique_ptr<VersionInfo> m_versionInfo; // the program's VersionInfo, from start-up to closing
    TemperatureIndicator m_indicator;           // the temperature indicator
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_trayMenu = nullptr;
    QTimer m_timer; // the alarm's blink timer; enabled exactly while an alarm is active
    std::unique_ptr<AlarmSound> m_sound;
    std::unique_ptr<Alarm> m_alarm;
    std::unique_ptr<DisplayRefresh> m_display;
    std::unique_ptr<RangeEditors> m_editors; // the chart-range and permitted-range editors
    std::unique_ptr<MeasuringThread> m_readTemp;
    DataFile* m_dataFile = nullptr;
    DetectionDialog* m_detection = nullptr; // the detection dialog while it is shown
    QDialog* m_dialog = nullptr;            // the other dialog shown now, if any
    bool m_activated = false;
    int m_waits = 0;               // local waits in progress (WaitScope)
    bool m_waiting = false;        // serving the measuring thread while it ends
    bool m_closePending = false;   // a close arrived during a wait
    bool m_errorAnnounced = false; // the sensor-error balloon of the current failure streak is shown
    int m_balloons = 0;
    bool m_closed = false;
};
