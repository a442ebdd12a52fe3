#include "run/MeasuringRun.h"

#include "core/ProgramState.h"
#include "datafile/DataFile.h"
#include "run/DetectionResult.h"
#include "sensor/Adapter.h"
#include "sensor/MeasuringThread.h"

MeasuringRun::MeasuringRun(ProgramState& state, Adapter& adapter, Clock& clock, DataFile* dataFile)
    : m_state(state), m_adapter(adapter), m_clock(clock), m_dataFile(dataFile)
{
}

MeasuringRun::~MeasuringRun()
{
    stop();
}

void MeasuringRun::start(MeasureView& view, QObject* ui)
{
    m_state.SaveCounter = m_state.PeriodSave.load();
    m_thread = std::make_unique<MeasuringThread>(m_state, m_adapter, m_clock, m_dataFile, view, ui, m_sink);
}

bool MeasuringRun::threadEnded() const
{
    return !m_thread || m_thread->isFinished();
}

void MeasuringRun::stop()
{
    if (!m_thread)
        return;
    m_state.Measuring = 0;
    m_thread->waitServingCalls();
    m_thread.reset();
}

void MeasuringRun::close()
{
    if (m_dataFile && m_state.Save == Logging::On)
        m_dataFile->close();
    m_adapter.kpDone();
}

void takeDetection(ProgramState& state, const DetectionResult& result)
{
    state.shown().SensorFound = result.found ? 1 : 0;
    state.shown().SensorType = result.sensorType;
    state.shown().SerialNumber = result.serialNumber;
}
