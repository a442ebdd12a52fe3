#include "sensor/MeasuringThread.h"

#include "core/Clock.h"
#include "core/DataLineWriter.h"
#include "core/Decoding.h"
#include "core/DemoWave.h"
#include "core/History.h"
#include "core/ProgramState.h"
#include "sensor/Adapter.h"
#include "sensor/ConversionPlan.h"
#include "sensor/MeasureView.h"
#include "sensor/ReadingSink.h"
#include "sensor/SensorSetup.h"
#include "sensor/TemperatureBytes.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include <sys/resource.h>
#include <unistd.h>

namespace {
// Niceness of the measuring thread: well below the interface, well above idle.
constexpr int kNiceness = 10;
// How often the wait for the thread's end serves its synchronous calls and looks for its end itself: the
// wait may run inside the delivery of a queued event (a deferred close), where Qt holds back the queued
// calls posted since.
constexpr int kServePollMs = 10;
} // namespace

MeasuringThread::MeasuringThread(ProgramState& state, Adapter& adapter, Clock& clock, DataLineWriter* writer,
                                 MeasureView& view, QObject* ui, ReadingSink* sink)
    : m_state(state), m_adapter(adapter), m_clock(clock), m_writer(writer), m_sink(sink), m_view(view),
      m_caller(ui)
{
    m_state.SkipFirst = 1;
    m_state.Measuring = 1;
    m_thread = std::thread([this] {
        // Below the interface's priority, so a busy machine keeps the window responsive.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceness);
        run();
        cancelJobs();
        if (m_sink)
            m_sink->runEnded();
        markEnded();
    });
}

MeasuringThread::~MeasuringThread()
{
    if (m_thread.joinable()) {
        // A thread its owner did not wait for: end it, still serving its calls.
        m_state.Measuring = 0;
        m_terminate = true;
        waitServingCalls();
    }
}

void MeasuringThread::markEnded()
{
    std::lock_guard lock(m_endMutex);
    m_ended = true;
    if (m_endWait)
        QMetaObject::invokeMethod(m_endWait, "quit", Qt::QueuedConnection);
}

bool MeasuringThread::isFinished() const
{
    std::lock_guard lock(m_endMutex);
    return m_ended;
}

void MeasuringThread::waitServingCalls()
{
    QEventLoop loop;
    bool ended = false;
    {
        std::lock_guard lock(m_endMutex);
        ended = m_ended;
        if (!ended)
            m_endWait = &loop;
    }
    if (!ended) {
        // Serves the thread's synchronous calls until it says it has ended; no user input meanwhile.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
            m_caller.servePending();
            if (isFinished())
                loop.quit(); // its own word of the end is a queued call too
        });
        poll.start(kServePollMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        std::lock_guard lock(m_endMutex);
        m_endWait = nullptr;
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool MeasuringThread::postJob(BusJob job)
{
    std::lock_guard lock(m_jobsMutex);
    if (m_jobsClosed || stopAsked())
        return false;
    m_jobs.push_back(std::move(job));
    return true;
}

void MeasuringThread::serveJob()
{
    BusJob job;
    {
        std::lock_guard lock(m_jobsMutex);
        if (m_jobs.empty())
            return;
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
    }
    if (job.run)
        job.run(m_adapter);
}

void MeasuringThread::cancelJobs()
{
    std::deque<BusJob> left;
    {
        std::lock_guard lock(m_jobsMutex);
        m_jobsClosed = true;
        left.swap(m_jobs);
    }
    for (BusJob& job : left)
        if (job.cancelled)
            job.cancelled();
}

template <typename F> void MeasuringThread::onUiThread(F&& call)
{
    m_caller.run(std::function<void()>(std::forward<F>(call)));
}

ReadingPolicy::Answer MeasuringThread::convertAndRead(SensorRun& r, std::uint8_t sensorType)
{
    const bool converting = m_adapter.kpConvertTempDS1820() != 0;
    // Waited out even when refused: a missing adapter or a silent sensor is refused at once, and cycles
    // without the wait would log thousands of failures a second and keep a core busy.
    m_clock.sleepMs(r.policy.conversionMs(sensorType));
    if (!converting)
        return {};
    const std::optional<TemperatureBytes> bytes = readTemperatureBytes(m_adapter);
    if (!bytes)
        return {};
    return r.policy.judge(sensorType, *bytes);
}

ReadingPolicy::Answer MeasuringThread::convertAndRead(SensorRun& r, std::uint8_t sensorType,
                                                      const QString& rom)
{
    const bool converting = m_adapter.kpConvertROM(rom) != 0;
    m_clock.sleepMs(r.policy.conversionMs(sensorType)); // waited out even when refused, as above
    if (!converting)
        return {};
    return readAddressed(r, sensorType, rom);
}

ReadingPolicy::Answer MeasuringThread::readAddressed(SensorRun& r, std::uint8_t sensorType,
                                                     const QString& rom)
{
    const std::optional<TemperatureBytes> bytes = readTemperatureBytes(m_adapter, rom);
    if (!bytes)
        return {};
    return r.policy.judge(sensorType, *bytes);
}

std::optional<double> MeasuringThread::readSensor(SensorRun& r, std::uint8_t sensorType, int bits)
{
    r.policy.setResolution(bits);
    std::array<ReadingPolicy::Answer, ReadingPolicy::kMostConversions> answers{};
    std::size_t count = 0;
    for (;;) {
        // Here rather than on the user-interface thread, which a hanging sensor would hold up; before the
        // run's first conversion and whenever the sensor may have powered up since the last.
        if (r.policy.takeSetUpDue())
            setUpSensor(m_adapter, sensorType, bits);
        answers.at(count++) = convertAndRead(r, sensorType);
        if (!r.policy.needsAnotherConversion(std::span(answers).first(count)))
            break;
        // A cycle of power-up answers may take several conversion times: a stop asked meanwhile ends it
        // at once, with nothing measured to show or log.
        if (stopAsked())
            return std::nullopt;
    }
    return r.policy.settle(std::span(answers).first(count));
}

bool MeasuringThread::stopAsked() const
{
    return m_terminate || m_state.Measuring == 0;
}

bool MeasuringThread::addressed() const
{
    return m_adapter.addressesDevices() && (m_devices > 1 || m_state.foundSensorCount() > 1);
}

std::size_t MeasuringThread::runOf(const QString& rom)
{
    for (std::size_t i = 0; i < m_runs.size(); ++i)
        if (m_runs[i].rom == rom)
            return i;
    m_runs.emplace_back(rom);
    return m_runs.size() - 1;
}

void MeasuringThread::followList()
{
    // Every listed sensor that is measured, and the shown one (the demonstration's record).
    const ProgramState& s = m_state;
    std::vector<SensorRun> kept;
    for (std::size_t i = 0; i < s.Sensors.size(); ++i) {
        const Sensor& sensor = s.Sensors[i];
        if (!sensor.found() && i != s.ShownSensor)
            continue;
        const QString& rom = sensor.SerialNumber;
        auto it = std::ranges::find(m_runs, rom, &SensorRun::rom);
        if (it != m_runs.end())
            kept.push_back(std::move(*it));
        else
            kept.emplace_back(rom);
    }
    m_runs = std::move(kept);
}

bool MeasuringThread::measureOne(std::vector<Measured>& out)
{
    ProgramState& s = m_state;
    Sensor& sensor = s.shown();
    const std::size_t r = runOf(sensor.SerialNumber);
    if (sensor.SensorFound == 1) {
        const std::optional<double> reading = readSensor(m_runs[r], sensor.SensorType, sensor.Resolution);
        if (!reading)
            return false;
        out.push_back({r, *reading});
    } else {
        m_clock.sleepMs(kDemoCycleMs);
        out.push_back({r, demoWave(sensor.History.Phase)}); // only this thread writes Phase
    }
    return true;
}

bool MeasuringThread::measureBus(std::vector<Measured>& out)
{
    const ProgramState& s = m_state;
    // The sensors measured: every thermometer listed (a device of a family no model has is never read).
    struct Target
    {
        std::size_t run;
        QString rom;
        std::uint8_t type;
        int bits; // the probe's resolution
    };
    std::vector<Target> targets;
    std::vector<PowerSupply> supplies;
    int longestMs = 0;
    for (const Sensor& sensor : s.Sensors) {
        if (!sensor.found() || sensor.SensorType == kSensorUnknown)
            continue;
        const std::size_t r = runOf(sensor.SerialNumber);
        SensorRun& run = m_runs[r];
        if (!run.supplyAsked) {
            run.supply = m_adapter.kpPowerSupplyROM(sensor.SerialNumber);
            run.supplyAsked = true;
        }
        targets.push_back({r, sensor.SerialNumber, sensor.SensorType, sensor.Resolution});
        supplies.push_back(run.supply);
        run.policy.setResolution(sensor.Resolution);
        // What each sensor really does: its configuration read back (a clone fixed at 12 bits waits 750).
        longestMs = std::max(longestMs, run.policy.conversionMs(sensor.SensorType));
    }
    if (targets.empty()) {
        m_clock.sleepMs(kDemoCycleMs); // nothing to convert: the cycle keeps its pace
        return true;
    }

    for (const Target& t : targets)
        if (m_runs[t.run].policy.takeSetUpDue())
            setUpSensor(m_adapter, t.type, t.rom, t.bits);

    using Answers = std::array<ReadingPolicy::Answer, ReadingPolicy::kMostConversions>;
    std::vector<Answers> answers(targets.size());
    std::vector<std::size_t> counts(targets.size(), 1);
    if (conversionPlan(m_adapter.kpAdapterKind(), supplies) == ConversionPlan::Together) {
        const bool converting = m_adapter.kpConvertAll() != 0;
        m_clock.sleepMs(longestMs); // the longest conversion on the bus, waited out even when refused
        if (converting)
            for (std::size_t i = 0; i < targets.size(); ++i)
                answers[i][0] = readAddressed(m_runs[targets[i].run], targets[i].type, targets[i].rom);
    } else {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (i > 0 && stopAsked())
                return false;
            answers[i][0] = convertAndRead(m_runs[targets[i].run], targets[i].type, targets[i].rom);
        }
    }

    // Each sensor's own re-checks (a power-on value, a power-up signature) convert that sensor alone.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SensorRun& run = m_runs[targets[i].run];
        while (run.policy.needsAnotherConversion(std::span(answers[i]).first(counts[i]))) {
            if (stopAsked())
                return false;
            if (run.policy.takeSetUpDue())
                setUpSensor(m_adapter, targets[i].type, targets[i].rom, targets[i].bits);
            answers[i].at(counts[i]++) = convertAndRead(run, targets[i].type, targets[i].rom);
        }
        out.push_back({targets[i].run, run.policy.settle(std::span(answers[i]).first(counts[i]))});
    }
    return true;
}

bool MeasuringThread::count(const std::vector<Measured>& measured, std::vector<Reading>& readings)
{
    ProgramState& s = m_state;
    // Which readings count, each sensor by its own allowance.
    struct Counted
    {
        const Measured* m;
        std::size_t at; // its sensor's place
        double t;       // corrected by the probe's calibration, once, for every outlet below
        bool calibrated;
    };
    std::vector<Counted> counted;
    for (const Measured& m : measured) {
        SensorRun& run = m_runs[m.run];
        const std::optional<std::size_t> at =
            run.rom.isEmpty() ? std::optional(s.ShownSensor.load()) : s.sensorIndex(run.rom);
        if (!at)
            continue;
        Sensor& sensor = s.Sensors[*at];
        const bool failed = isFailedReading(m.t);
        if (failed && !run.failing)
            m_searchDue = true; // a failure streak begins: the bus may have changed
        run.failing = failed;
        if (run.skipFirst) {
            run.skipFirst = false; // the first reading of every run is discarded
            continue;
        }
        const Calibration calibration = sensor.calibration();
        const double t = calibration.apply(m.t);
        if (failed) {
            if (run.failures < kFailureAllowance) {
                ++run.failures;
                continue;
            }
            recordSensorError(sensor);
        } else {
            recordValidReading(sensor, t);
        }
        counted.push_back({&m, *at, t, calibration.isSet()});
    }
    s.SkipFirst = 0;
    if (counted.empty())
        return true;

    if (s.FilePause == FilePauseStep::Asked)
        s.FilePause = FilePauseStep::KeptAway;
    const bool periodDue = m_periodCounter >= s.PeriodSave;

    // Each reading made once: the data file hears the same message as every other outlet. Its meaning
    // is taken before the lines; a failed line ends this run, and its watch with it.
    const std::size_t first = readings.size();
    for (const Counted& c : counted) {
        const Sensor& sensor = s.Sensors[c.at];
        Reading reading;
        reading.sensor = sensor.found() ? sensor.SerialNumber : QString();
        reading.name = sensor.nameForReading();
        reading.type = sensor.SensorType;
        reading.primary = c.at == 0;
        reading.t = c.t;
        reading.raw = c.m->t;
        reading.calibrated = c.calibrated;
        reading.watched = sensor.ControlT != 0;
        reading.low = sensor.LoL.load();
        reading.high = sensor.HiL.load();
        const Sample newest = sensor.History.Samples[0]; // only this thread writes the history
        reading.loggedLow = newest.LoL;
        reading.loggedHigh = newest.HiL;
        reading.periodDue = periodDue;
        reading.meaning = m_runs[c.m->run].watch.take(c.t, reading.watched, reading.low, reading.high);
        readings.push_back(std::move(reading));
    }
    const std::span cycle = std::span(readings).subspan(first);

    // One logging period for the whole bus, so the sensors' lines of a cycle come together, all before
    // any outlet hears of the cycle.
    const bool lineDue =
        s.SaveCounter >= s.PeriodSave && s.Save == Logging::On && s.FilePause == FilePauseStep::None;
    if (lineDue) {
        s.SaveCounter = 0;
        for (const Reading& reading : cycle)
            if (m_writer && !m_writer->writeLine(reading))
                return false; // the data file has failed: the loop ends here, Measuring stays set
    }
    s.SaveCounter = static_cast<std::uint8_t>(s.SaveCounter + 1);
    m_periodCounter = periodDue ? 1 : m_periodCounter + 1;

    for (std::size_t i = 0; i < counted.size(); ++i) {
        if (!cycle[i].failed())
            advanceStatistics(s.Sensors[counted[i].at]);
        if (m_sink)
            m_sink->takeReading(cycle[i]);
    }
    return true;
}

void MeasuringThread::searchBus()
{
    const QDateTime now = m_clock.now();
    if (!m_adapter.addressesDevices() || (!m_searchDue && m_lastSearch.msecsTo(now) < kSearchPeriodMs))
        return;
    m_lastSearch = now;
    m_searchDue = false;
    const std::optional<QStringList> found = m_adapter.kpSearchROM();
    if (!found || found->isEmpty())
        return; // a search that broke off tells nothing of the bus
    std::size_t devices = 0;
    for (const QString& rom : *found) {
        if (!isRomCode(rom))
            continue;
        ++devices;
        const std::uint8_t type = identifySensor(rom);
        const bool listed = m_state.sensorIndex(rom).has_value() ||
                            std::ranges::find(m_joining, rom, &Joining::rom) != m_joining.end();
        if (type != kSensorUnknown && !listed)
            m_joining.push_back({rom, type});
    }
    m_devices = devices;
}

void MeasuringThread::refresh(const std::vector<Reading>& readings, AdapterKind kind)
{
    // Told with the cycle's refresh rather than in a call of its own.
    const bool kindChanged = kind != AdapterKind::Unknown && kind != m_shownKind;
    if (kindChanged)
        m_shownKind = kind;
    // The cycle ends with its one refresh; a counted failure is exactly a cycle that set SensorError.
    onUiThread([this, &readings, kind, kindChanged] {
        ProgramState& s = m_state;
        QStringList removed;
        for (const QString& rom : std::exchange(s.RemovalsAsked, {})) {
            if (s.removeSensor(rom)) {
                removed << rom;
                if (m_sink)
                    m_sink->sensorRemoved(rom);
            }
        }
        const bool joined = !m_joining.empty();
        for (const Joining& j : std::exchange(m_joining, {}))
            s.addSensor(j.rom, j.sensorType);
        if (joined || !removed.isEmpty())
            m_view.sensorsChanged();
        if (kindChanged)
            m_view.showAdapterKind(kind);
        if (removed.isEmpty()) {
            m_view.showCycle(readings);
            return;
        }
        std::vector<Reading> shown;
        for (const Reading& r : readings)
            if (!removed.contains(r.sensor))
                shown.push_back(r);
        m_view.showCycle(shown);
    });
    followList();
}

void MeasuringThread::run()
{
    ProgramState& s = m_state;
    onUiThread([this] { m_view.refreshDisplay(); });
    // The run's first counted reading falls on the period, as the data file's does.
    m_periodCounter = s.PeriodSave;
    m_devices = s.BusDevices;
    m_lastSearch = m_clock.now();
    followList();
    if (m_sink)
        m_sink->runStarted();

    for (;;) {
        std::vector<Measured> measured;
        AdapterKind kind = AdapterKind::Unknown;
        const bool bus = addressed();
        if (!(bus ? measureBus(measured) : measureOne(measured)))
            break;
        if (bus || s.shown().SensorFound == 1) {
            // Asked here, after the cycle, because the library is this thread's while the run lasts. A
            // port that is gone keeps the kind found last, so the hint changes only when another kind
            // answers.
            kind = m_adapter.kpAdapterKind();
            searchBus();
        }
        std::vector<Reading> readings;
        if (!count(measured, readings))
            return;
        if (!readings.empty())
            refresh(readings, kind);
        if (stopAsked())
            break;
        // After the refresh, so the cycle's readings are shown before a job's bus time.
        serveJob();
    }
    s.Measuring = 0;
}
