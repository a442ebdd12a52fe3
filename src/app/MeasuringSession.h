#pragma once

#include "run/MeasuringRun.h"
#include "sensor/MeasureView.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>

class Adapter;
class Clock;
class DataFile;
class DetectionDialog;
struct DetectionResult;
class MeasuringThread;
class MessageBoxes;
class QDialog;
class QWidget;
class ReadingSink;
struct ProgramState;

// What the measuring session asks of the main window, besides the view the measuring thread reports
// to. Every call runs on the user-interface thread.
class SessionView : public MeasureView
{
public:
    // What a detection found: the port menu's check mark on the item of `port` alone (none for 0), and
    // the status bar's first two panels, the sensor model and the open port (with a hint naming the
    // kind of adapter on it).
    virtual void checkPort(std::uint8_t port) = 0;
    virtual void setSensorPanel(const QString& text) = 0;
    virtual void setPortPanel(const QString& text, const QString& hint) = 0;
    // A run has begun: "Стоп" on the start/stop command, Reset and the port menu disabled, the
    // run's first failure announced again.
    virtual void showRunStarted() = 0;
    // A stop begins, before the wait for the thread: "Старт" on the command, the alarm silent.
    virtual void showRunStopping() = 0;
    // The run has ended: Reset and the port menu enabled, the program's icon in the tray, the passive
    // display.
    virtual void showRunEnded() = 0;
    // The commands that open dialogs, disabled while a modal dialog is shown.
    virtual void setDialogCommandsEnabled(bool enabled) = 0;
    // The last step of closing.
    virtual void writeSettings() = 0;
};

// The measuring session: starting (the detection first when no sensor is known, then the measuring
// thread), stopping and closing, and the user-interface thread's local waits around them. A wait
// serves events in a local loop, never blocking; a close that arrives during one is carried out once
// the outermost wait is over.
class MeasuringSession
{
public:
    enum class State {
        Idle,      // no measuring thread
        Detecting, // the detection dialog is shown, no thread
        Measuring, // the thread runs (or has ended by itself and waits to be collected)
        Stopping,  // waiting for the thread's end while serving its calls
        Closed,    // the closing sequence has run; nothing starts again
    };

    // `window` parents the dialogs, serves the thread's calls and is closed by a close request; its
    // close event asks close(). Without a data file nothing is logged.
    MeasuringSession(ProgramState& state, Adapter& adapter, Clock& clock, MessageBoxes& messages,
                     DataFile* dataFile, QWidget& window, SessionView& view);
    // A session torn down without closing (tests) still ends its thread.
    ~MeasuringSession();
    MeasuringSession(const MeasuringSession&) = delete;
    MeasuringSession& operator=(const MeasuringSession&) = delete;

    // Where each run's measuring thread hands its readings besides the window and the data file (none
    // when null). Takes effect at the next start.
    void setReadingSink(ReadingSink* sink) { m_run.setReadingSink(sink); }

    // The start/stop command: starts when nothing runs, otherwise stops; ignored while a stop or the
    // closing is ending the thread.
    void startOrStop();
    // Shows the detection dialog; false when the session is closing or closed instead.
    bool detect();
    // Shows a dialog modally as a wait; meanwhile the dialog commands are disabled, and a close
    // request rejects it and every dialog it opened. Not shown at all once a close is pending.
    void showModal(QDialog& dialog);
    // Measuring has ended by itself (a data-file line could not be written): stops as the command
    // does, unless a stop or the closing is already ending the thread.
    void measuringFailed();

    // A request to close the program. It always wins: open message boxes, the detection and the modal
    // dialog are dismissed as if cancelled, and the window closes as soon as the wait it interrupted
    // has unwound. `unattended`: nobody is there to answer, so later messages go to standard error.
    void requestClose(bool unattended);
    // The window's close event: false while a wait is in progress (the close follows it). Otherwise
    // true, and the first time ends the run, closes the data file and the adapter and saves the
    // settings.
    bool close();

    // The window's choice of the sensor it shows (any listed one, by ROM code); false for a code not
    // listed. The caller refreshes the display.
    bool showSensor(const QString& rom);
    // The user removes a listed sensor other than the primary (false for the primary or a code not
    // listed): at once while nothing measures, otherwise in the measuring cycle's next refresh; either
    // way the view hears of it through MeasureView::sensorsChanged and the outlets through
    // ReadingSink::sensorRemoved.
    bool removeSensor(const QString& rom);

    // A procedure on the bus for the measuring thread, between two of its cycles (MeasuringRun::postJob);
    // false while no run measures.
    bool postJob(MeasuringThread::BusJob job) { return m_run.postJob(std::move(job)); }

    State state() const { return m_state; }
    const MeasuringThread* thread() const { return m_run.thread(); }
    // No thread, or its loop has returned.
    bool threadEnded() const { return m_run.threadEnded(); }

private:
    void start();
    void stop();
    void showDetection();
    // The detection's port in the port menu and the status bar, as soon as it has been tried.
    void showPort(std::uint8_t port, bool open);
    // The detection's outcome in the program state and the status bar.
    void showDetected(const DetectionResult& result);
    // Clears Measuring and waits, under the wait cursor, for the thread's end.
    void endRun();
    void endThread();
    void afterWait();

    // Marks a local wait of the user-interface thread (a dialog, a message box, the end of the
    // measuring thread).
    class WaitScope
    {
    public:
        explicit WaitScope(MeasuringSession& s) : m_s(s) { ++m_s.m_waits; }
        ~WaitScope()
        {
            if (--m_s.m_waits == 0)
                m_s.afterWait();
        }
        WaitScope(const WaitScope&) = delete;
        WaitScope& operator=(const WaitScope&) = delete;

    private:
        MeasuringSession& m_s;
    };

    ProgramState& m_program;
    Adapter& m_adapter;
    Clock& m_clock;
    MessageBoxes& m_messages;
    QWidget& m_window;
    SessionView& m_view;
    State m_state = State::Idle;
    bool m_closePending = false; // a close was requested, or arrived during a wait
    int m_waits = 0;             // local waits in progress (WaitScope)
    MeasuringRun m_run;
    DetectionDialog* m_detection = nullptr; // the detection dialog while it is shown
};
