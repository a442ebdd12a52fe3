#pragma once

#include "core/ReadingWatch.h"
#include "core/SensorModels.h"
#include "sensor/Adapter.h"
#include "sensor/ReadingPolicy.h"
#include "sensor/UiThreadCall.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

class QEventLoop;
class QObject;
class Clock;
class DataLineWriter;
class MeasureView;
class ReadingSink;
struct ProgramState;

// The measuring thread: one reading per cycle of a little over 750 ms, from the sensor or, with no
// sensor found, from the demonstration wave. It keeps the history, writes data-file lines and has the
// user-interface thread refresh the display, waiting for each refresh. Each counted reading leaves the
// loop as a message (Reading) with its sensor and what it means (ReadingWatch, the one rule), to the
// sink first and then, at the cycle's end, to the view in the cycle's one refresh. It also sets the sensor
// up, before its first conversion and again when the sensor may have powered up. Every cycle waits out at
// least one conversion time, a failed one too; a cycle that must confirm the sensor's power-on value, or
// convert again after a power-up, waits out each conversion it makes (ReadingPolicy), and the next cycle
// keeps its period.
class MeasuringThread
{
public:
    // A cycle of the demonstration wave, as long as a sensor's conversion wait, so the wave moves at the
    // pace of readings. (A sensor's wait is its model's SensorModel::conversionMs.)
    static constexpr int kDemoCycleMs = kConversionMs12Bits;
    // Failed readings a run lets pass silently.
    static constexpr int kFailureAllowance = 2;

    // Sets SkipFirst and Measuring, then starts the thread. `ui` lives on the user-interface thread,
    // which serves the synchronous calls to `view`; `writer` may be null when there is no data file,
    // `sink` when nothing takes the readings beyond the window.
    MeasuringThread(ProgramState& state, Adapter& adapter, Clock& clock, DataLineWriter* writer,
                    MeasureView& view, QObject* ui, ReadingSink* sink = nullptr);
    // Ends a thread still running (the owner normally ends it with waitServingCalls first).
    ~MeasuringThread();
    MeasuringThread(const MeasuringThread&) = delete;
    MeasuringThread& operator=(const MeasuringThread&) = delete;

    // Waits until the thread has ended while the calling (user-interface) thread keeps serving the
    // thread's synchronous calls. Call after clearing Measuring.
    void waitServingCalls();
    // The thread body has returned.
    bool isFinished() const;

private:
    void run();
    std::optional<double> readSensor(); // nullopt: a stop ended the cycle before its reading
    bool stopAsked() const;
    ReadingPolicy::Answer convertAndRead();
    template <typename F> void onUiThread(F&& call);
    void markEnded();

    ProgramState& m_state;
    Adapter& m_adapter;
    Clock& m_clock;
    DataLineWriter* m_writer;
    ReadingSink* m_sink;
    // Counts readings towards the logging period for the sink, apart from SaveCounter, which pauses
    // while nothing is logged.
    int m_periodCounter = 0;
    MeasureView& m_view;
    UiThreadCall m_caller;
    ReadingPolicy m_policy;                         // the measuring thread's own
    ReadingWatch m_watch;                           // the measuring thread's own; one per run
    const QString m_sensor;                         // the run's sensor, empty for the demonstration
    AdapterKind m_shownKind = AdapterKind::Unknown; // what the view was last told
    std::atomic<bool> m_terminate{false};
    mutable std::mutex m_endMutex;
    bool m_ended = false;
    QEventLoop* m_endWait = nullptr; // the owner's wait, woken when the thread ends
    std::thread m_thread;
};
