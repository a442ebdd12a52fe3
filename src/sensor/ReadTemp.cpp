#include "ReadTemp.h"

#include "Adapter.h"
#include "Clock.h"
#include "DataLineWriter.h"
#include "Decoding.h"
#include "DemoWave.h"
#include "History.h"
#include "MeasureView.h"
#include "ProgramState.h"
#include "ReadTempBytes.h"

#include <QEventLoop>

TReadTemp::TReadTemp(ProgramState& state, Adapter& adapter, Clock& clock, DataLineWriter* writer,
                     MeasureView& view, QObject* ui)
    : m_state(state), m_adapter(adapter), m_clock(clock), m_writer(writer), m_view(view), m_ui(ui)
{
    m_state.SkipFirst = 1;
    m_state.Measuring = 1;
    start(QThread::LowestPriority);
}

TReadTemp::~TReadTemp()
{
    // The owner waits with waitServingCalls(); this only guards against a thread left running.
    if (isRunning()) {
        m_state.Measuring = 0;
        requestInterruption();
        wait();
    }
}

void TReadTemp::waitServingCalls()
{
    if (!isFinished()) {
        QEventLoop loop;
        connect(this, &QThread::finished, &loop, &QEventLoop::quit);
        // The thread may have ended between the check above and the connection.
        if (!isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    wait();
}

template <typename F> void TReadTemp::onUiThread(F&& call)
{
    QMetaObject::invokeMethod(m_ui, std::forward<F>(call), Qt::BlockingQueuedConnection);
}

double TReadTemp::readSensor()
{
    if (m_adapter.kpConvertTempDS1820() == 0)
        return kNoReading; // a refused conversion is not waited for
    m_clock.sleepMs(kConversionMs);
    std::uint8_t b0 = 0, b1 = 0, b6 = 0, b7 = 0;
    if (!ReadTempBytes(m_adapter, b0, b1, b6, b7))
        return kNoReading;
    return decodeReading(m_state.SensorType, b0, b1, b6, b7);
}

void TReadTemp::run()
{
    ProgramState& s = m_state;
    onUiThread([this] { m_view.UpdateGR(); });
    int failures = 0;

    for (;;) {
        double t = kNoReading;
        if (s.SensorFound == 1) {
            t = readSensor();
        } else {
            m_clock.sleepMs(kConversionMs);
            t = DemoWave(s.History.Phase); // only this thread writes Phase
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
                recordSensorError(s);
            }
        } else {
            recordValidReading(s, t);
        }

        if (counted) {
            if (s.FilePause == 1)
                s.FilePause = 2;
            if (s.SaveCounter >= s.PeriodSave && s.Save == 1 && s.FilePause == 0) {
                s.SaveCounter = 0;
                const TSample newest = s.History.Samples[0];
                if (m_writer && !m_writer->WriteDataLine(t, newest.LoL, newest.HiL))
                    return; // the data file has failed: the loop ends here, Measuring stays set
            }
            s.SaveCounter = static_cast<std::uint8_t>(s.SaveCounter + 1);
            if (!isFailedReading(t))
                advanceStatistics(s);

            // A counted failure is exactly a cycle that set SensorError.
            onUiThread([this, t] {
                m_view.UpdateGR();
                if (isFailedReading(t))
                    m_view.ShowSensorError();
                else
                    m_view.ShowReading(t);
            });
        }

        if (isInterruptionRequested() || s.Measuring == 0)
            break;
    }
    s.Measuring = 0;
}
