#pragma once

#include "sensor/MeasuringThread.h"

#include <QString>

#include <memory>

class Adapter;
class Clock;
class DataFile;
class MeasureView;
class QObject;
class ReadingSink;
struct DetectionResult;
struct ProgramState;

// One run of the measuring loop, started and ended the same way with a window and without, and the end
// of the port and the data file when the program closes. User-interface thread only.
class MeasuringRun
{
public:
    // Without a data file nothing is logged.
    MeasuringRun(ProgramState& state, Adapter& adapter, Clock& clock, DataFile* dataFile);
    // A run torn down without stopping (tests) still ends its thread.
    ~MeasuringRun();
    MeasuringRun(const MeasuringRun&) = delete;
    MeasuringRun& operator=(const MeasuringRun&) = delete;

    // Where each run hands its readings besides the view and the data file (none when null). Takes
    // effect at the next start.
    void setReadingSink(ReadingSink* sink) { m_sink = sink; }

    // Starts the measuring thread, which reports to `view` through `ui`'s thread; the run's first
    // counted reading falls on the logging period.
    void start(MeasureView& view, QObject* ui);
    // A thread exists (running, or ended by itself and waiting to be collected).
    bool isRunning() const { return m_thread != nullptr; }
    const MeasuringThread* thread() const { return m_thread.get(); }
    // No thread, or its loop has returned.
    bool threadEnded() const;
    // Clears Measuring and waits, serving the thread's calls, until it has ended. Nothing when no
    // thread runs.
    void stop();
    // The user removes the sensor with ROM code `rom` from the program's list (not the primary: false, as
    // for a code not listed). While a thread runs, in its next refresh (MeasureView::sensorsChanged tells
    // of it); otherwise at once, the caller telling its view. Either way the sink hears of it
    // (ReadingSink::sensorRemoved), and the thread drops the sensor's reading state.
    bool removeSensor(const QString& rom);
    // A procedure on the bus for the running thread's next cycle end (MeasuringThread::postJob); false
    // when no thread measures.
    bool postJob(MeasuringThread::BusJob job);
    // The program's end of its runs: the data file closed while logging is on, and the adapter library.
    void close();

private:
    ProgramState& m_state;
    Adapter& m_adapter;
    Clock& m_clock;
    DataFile* m_dataFile;
    ReadingSink* m_sink = nullptr;
    std::unique_ptr<MeasuringThread> m_thread;
};

// What a sensor search found, taken into the program state while no run measures: with one device (or
// none), the primary's record alone, as a one-sensor program has it; with several, every thermometer
// among them, the remembered primary (PrimarySN) first, else the search's first; sensors listed before
// and found again keep their records. Devices that are not thermometers are counted (BusDevices), never
// listed.
void takeDetection(ProgramState& state, const DetectionResult& result);
