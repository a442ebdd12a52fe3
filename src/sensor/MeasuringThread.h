#pragma once

#include "core/ReadingWatch.h"
#include "core/SensorModels.h"
#include "sensor/Adapter.h"
#include "sensor/ReadingPolicy.h"
#include "sensor/UiThreadCall.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class QEventLoop;
class QObject;
class Clock;
class DataLineWriter;
class MeasureView;
class ReadingSink;
struct ProgramState;

// The measuring thread: one cycle of a little over 750 ms, reading every sensor the program lists or,
// with no sensor found, the demonstration wave. It keeps each sensor's history, writes data-file lines
// and has the user-interface thread refresh the display once per cycle, waiting for that refresh. Each
// counted reading leaves the loop as a message (Reading) with its sensor and what it means (ReadingWatch,
// the one rule), to the sink first and then, at the cycle's end, to the view in the cycle's one refresh.
//
// With one device on the bus (or a library that cannot address devices) a cycle converts and reads it
// through the eight operations, as a one-sensor program does. With more, a cycle converts the bus once
// (ConversionPlan), waits out the longest conversion among its sensors, and reads each sensor's
// scratchpad addressed. Every sensor has a reading state of its own, kept by ROM code: its reading policy
// (whose re-checks convert that sensor alone, addressed), its failure allowance, its set-up after a
// power-up and its watch. Every cycle waits out at least one conversion time, a failed one too; a cycle
// that must confirm a sensor's power-on value, or convert again after a power-up, waits out each
// conversion it makes (ReadingPolicy), and the next cycle keeps its period.
//
// A library that can search looks at the bus again every kSearchPeriodMs and after a sensor's failure
// streak begins: a thermometer not listed yet joins the program's list in the next refresh (on the
// user-interface thread, under ProgramState's threading rule); a sensor gone stays listed and fails
// until the user removes it. Removals asked while the run measures (ProgramState::RemovalsAsked) are
// carried out in that refresh too, each told to the sink (ReadingSink::sensorRemoved); the loop then
// drops the removed sensor's reading state.
//
// The adapter library is this thread's while the run lasts, so other procedures on the bus (saving a
// resolution, the clone check) come to it as jobs: one waiting job runs at the end of a cycle, after its
// refresh, so a cycle is longer by that job's bus time alone and no call of the loop overlaps it.
class MeasuringThread
{
public:
    // A procedure on the bus. `run` is called on the measuring thread between two cycles; `cancelled`
    // instead (on whichever thread ends the run) when the run ends before its turn. Neither may wait for
    // the user-interface thread.
    struct BusJob
    {
        std::function<void(Adapter&)> run;
        std::function<void()> cancelled;
    };

    // A cycle of the demonstration wave, as long as a sensor's conversion wait, so the wave moves at the
    // pace of readings. (A sensor's wait is its model's SensorModel::conversionMs.)
    static constexpr int kDemoCycleMs = kConversionMs12Bits;
    // Failed readings a run lets pass silently, for each sensor.
    static constexpr int kFailureAllowance = 2;
    // How often a run looks for sensors that joined the bus, on the clock.
    static constexpr int kSearchPeriodMs = 10000;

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
    // Any thread: queues `job` for the end of a cycle; false (the job untouched) once the loop has
    // ended or is ending.
    bool postJob(BusJob job);

private:
    // One sensor's reading state, the measuring thread's own, found again by ROM code after every
    // refresh.
    struct SensorRun
    {
        explicit SensorRun(QString code) : rom(std::move(code)) {}
        QString rom;
        ReadingPolicy policy;
        ReadingWatch watch;
        int failures = 0;      // failed readings let pass so far (kFailureAllowance)
        bool skipFirst = true; // its first reading in the run is discarded
        bool failing = false;  // its last reading failed
        bool supplyAsked = false;
        PowerSupply supply = PowerSupply::Unknown;
    };
    // A reading of the cycle: whose (an index into m_runs) and its value.
    struct Measured
    {
        std::size_t run;
        double t;
    };
    // A thermometer a search found that is not listed yet.
    struct Joining
    {
        QString rom;
        std::uint8_t sensorType;
    };

    void run();
    bool addressed() const;
    // The cycle's readings; false when a stop ended the cycle before them.
    bool measureOne(std::vector<Measured>& out);
    bool measureBus(std::vector<Measured>& out);
    std::optional<double> readSensor(SensorRun& r, std::uint8_t sensorType, int bits); // today's eight
    bool stopAsked() const;
    ReadingPolicy::Answer convertAndRead(SensorRun& r, std::uint8_t sensorType);
    ReadingPolicy::Answer convertAndRead(SensorRun& r, std::uint8_t sensorType, const QString& rom);
    ReadingPolicy::Answer readAddressed(SensorRun& r, std::uint8_t sensorType, const QString& rom);
    // Counts the cycle's readings into the sensors' histories, the data file and the sink; false when the
    // data file has failed.
    bool count(const std::vector<Measured>& measured, std::vector<Reading>& readings);
    void searchBus();
    // The cycle's one refresh, with the list's changes.
    void refresh(const std::vector<Reading>& readings, AdapterKind kind);
    // m_runs made to follow the program's list again (after a refresh).
    void followList();
    std::size_t runOf(const QString& rom);
    template <typename F> void onUiThread(F&& call);
    void markEnded();
    // The cycle's one job, if one waits.
    void serveJob();
    // Closes the queue and tells every job still waiting.
    void cancelJobs();

    ProgramState& m_state;
    Adapter& m_adapter;
    Clock& m_clock;
    DataLineWriter* m_writer;
    ReadingSink* m_sink;
    // Counts cycles with counted readings towards the logging period for the sink, apart from
    // SaveCounter, which pauses while nothing is logged.
    int m_periodCounter = 0;
    MeasureView& m_view;
    UiThreadCall m_caller;
    std::vector<SensorRun> m_runs;                  // the measuring thread's own, one per sensor
    std::size_t m_devices = 0;                      // devices the last search found on the bus
    std::vector<Joining> m_joining;                 // for the next refresh
    QDateTime m_lastSearch;                         // on the clock
    bool m_searchDue = false;                       // a failure streak has begun since the last search
    AdapterKind m_shownKind = AdapterKind::Unknown; // what the view was last told
    std::atomic<bool> m_terminate{false};
    mutable std::mutex m_endMutex;
    bool m_ended = false;
    QEventLoop* m_endWait = nullptr; // the owner's wait, woken when the thread ends
    std::mutex m_jobsMutex;
    std::deque<BusJob> m_jobs;
    bool m_jobsClosed = false;
    std::thread m_thread;
};
