#include "sensor/MeasuringThread.h"

#include "core/Clock.h"
#include "core/DataLineWriter.h"
#include "core/DemoWave.h"
#include "core/History.h"
#include "core/ProgramState.h"
#include "sensor/Adapter.h"
#include "sensor/MeasureView.h"
#include "sensor/ReadingSink.h"
#include "sensor/SensorSetup.h"
#include "sensor/TemperatureBytes.h"

#include <QEventLoop>
#include <QTimer>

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
      m_caller(ui), m_sensor(state.shown().SensorFound == 1 ? state.shown().SerialNumber : QString())
{
    m_state.SkipFirst = 1;
    m_state.Measuring = 1;
    m_thread = std::thread([this] {
        // Below the interface's priority, so a busy machine keeps the window responsive.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceness);
        run();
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

template <typename F> void MeasuringThread::onUiThread(F&& call)
{
    m_caller.run(std::function<void()>(std::forward<F>(call)));
}

ReadingPolicy::Answer MeasuringThread::convertAndRead()
{
    const std::uint8_t sensorType = m_state.shown().SensorType;
    const bool converting = m_adapter.kpConvertTempDS1820() != 0;
    // Waited out even when refused: a missing adapter or a silent sensor is refused at once, and cycles
    // without the wait would log thousands of failures a second and keep a core busy.
    m_clock.sleepMs(modelOf(sensorType).conversionMs);
    if (!converting)
        return {};
    const std::optional<TemperatureBytes> bytes = readTemperatureBytes(m_adapter);
    if (!bytes)
        return {};
    return m_policy.judge(sensorType, *bytes);
}

std::optional<double> MeasuringThread::readSensor()
{
    std::array<ReadingPolicy::Answer, ReadingPolicy::kMostConversions> answers{};
    std::size_t count = 0;
    for (;;) {
        // Here rather than on the user-interface thread, which a hanging sensor would hold up; before the
        // run's first conversion and whenever the sensor may have powered up since the last.
        if (m_policy.takeSetUpDue())
            setUpSensor(m_adapter, m_state.shown().SensorType);
        answers.at(count++) = convertAndRead();
        if (!m_policy.needsAnotherConversion(std::span(answers).first(count)))
            break;
        // A cycle of power-up answers may take several conversion times: a stop asked meanwhile ends it
        // at once, with nothing measured to show or log.
        if (stopAsked())
            return std::nullopt;
    }
    return m_policy.settle(std::span(answers).first(count));
}

bool MeasuringThread::stopAsked() const
{
    return m_terminate || m_state.Measuring == 0;
}

void MeasuringThread::run()
{
    ProgramState& s = m_state;
    onUiThread([this] { m_view.refreshDisplay(); });
    int failures = 0;
    // The run's first counted reading falls on the period, as the data file's does.
    m_periodCounter = s.PeriodSave;
    if (m_sink)
        m_sink->runStarted();

    for (;;) {
        double t = kNoReading;
        AdapterKind kind = AdapterKind::Unknown;
        if (s.shown().SensorFound == 1) {
            const std::optional<double> reading = readSensor();
            if (!reading)
                break;
            t = *reading;
            // Asked here, after the cycle, because the library is this thread's while the run lasts. A port
            // that is gone keeps the kind found last, so the hint changes only when another kind answers.
            kind = m_adapter.kpAdapterKind();
        } else {
            m_clock.sleepMs(kDemoCycleMs);
            t = demoWave(s.shown().History.Phase); // only this thread writes Phase
        }

        bool counted = true;
        if (s.SkipFirst == 1) {
            s.SkipFirst = 0; // the first reading of every run is discarded
            counted = false;
        } else if (isFailedReading(t)) {
            if (failures < kFailureAllowance) {
                ++failures;
                counted = false;
            } else {
                recordSensorError(s.shown());
            }
        } else {
            recordValidReading(s.shown(), t);
        }

        if (counted) {
            if (s.FilePause == FilePauseStep::Asked)
                s.FilePause = FilePauseStep::KeptAway;
            if (s.SaveCounter >= s.PeriodSave && s.Save == Logging::On &&
                s.FilePause == FilePauseStep::None) {
                s.SaveCounter = 0;
                const Sample newest = s.shown().History.Samples[0];
                if (m_writer && !m_writer->writeLine(t, newest.LoL, newest.HiL))
                    return; // the data file has failed: the loop ends here, Measuring stays set
            }
            s.SaveCounter = static_cast<std::uint8_t>(s.SaveCounter + 1);
            if (!isFailedReading(t))
                advanceStatistics(s.shown());
            Reading reading;
            reading.sensor = m_sensor;
            reading.t = t;
            reading.watched = s.shown().ControlT != 0;
            reading.low = s.shown().LoL.load();
            reading.high = s.shown().HiL.load();
            reading.periodDue = m_periodCounter >= s.PeriodSave;
            m_periodCounter = reading.periodDue ? 1 : m_periodCounter + 1;
            reading.meaning = m_watch.take(t, reading.watched, reading.low, reading.high);
            if (m_sink)
                m_sink->takeReading(reading);

            // Told with the cycle's refresh rather than in a call of its own.
            const bool kindChanged = kind != AdapterKind::Unknown && kind != m_shownKind;
            if (kindChanged)
                m_shownKind = kind;
            // The cycle ends with its one refresh; a counted failure is exactly a cycle that set SensorError.
            onUiThread([this, &reading, kind, kindChanged] {
                if (kindChanged)
                    m_view.showAdapterKind(kind);
                m_view.showCycle(std::span(&reading, 1));
            });
        }

        if (stopAsked())
            break;
    }
    s.Measuring = 0;
}
