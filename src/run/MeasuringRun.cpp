#include "run/MeasuringRun.h"

#include "core/ProgramState.h"
#include "datafile/DataFile.h"
#include "run/DetectionResult.h"
#include "sensor/Adapter.h"
#include "sensor/MeasuringThread.h"
#include "sensor/ReadingSink.h"

#include <algorithm>
#include <deque>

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

bool MeasuringRun::postJob(MeasuringThread::BusJob job)
{
    return m_thread && m_state.Measuring != 0 && m_thread->postJob(std::move(job));
}

bool MeasuringRun::removeSensor(const QString& rom)
{
    const std::optional<std::size_t> at = m_state.sensorIndex(rom);
    if (!at || *at == 0)
        return false;
    if (m_thread && !m_thread->isFinished()) {
        // The thread reads the list until its next refresh, which carries the removal out.
        if (!m_state.RemovalsAsked.contains(rom))
            m_state.RemovalsAsked << rom;
        return true;
    }
    m_state.removeSensor(rom);
    if (m_sink)
        m_sink->sensorRemoved(rom);
    return true;
}

void MeasuringRun::close()
{
    if (m_dataFile && m_state.Save == Logging::On)
        m_dataFile->close();
    m_adapter.kpDone();
}

void takeDetection(ProgramState& state, const DetectionResult& result)
{
    state.BusDevices = result.devices.size();
    Sensor& primary = state.primary();
    const QString shownRom = state.shown().SerialNumber;
    if (result.devices.size() <= 1) {
        // None, or one device: the one-sensor program's record, whatever the device is.
        state.resizeSensors(1);
        primary.SensorFound = result.found ? 1 : 0;
        primary.SensorType = result.sensorType;
        primary.SerialNumber = result.serialNumber;
        primary.Name.clear();
        if (result.found)
            state.PrimarySN = result.serialNumber;
        return;
    }

    // Several: the thermometers among them, the remembered primary first wherever it sorts.
    std::vector<DetectedDevice> measured;
    for (const DetectedDevice& d : result.devices)
        if (d.measured())
            measured.push_back(d);
    const auto remembered = std::ranges::find_if(measured, [&state](const DetectedDevice& d) {
        return d.rom.compare(state.PrimarySN, Qt::CaseInsensitive) == 0;
    });
    if (remembered != measured.end())
        std::rotate(measured.begin(), remembered, remembered + 1);

    // Records of sensors found again keep their names, settings and histories.
    std::deque<Sensor> known(state.Sensors.size());
    for (std::size_t i = 0; i < known.size(); ++i)
        known[i].takeOver(state.Sensors[i]);
    state.resizeSensors(1);
    primary.SensorFound = measured.empty() ? 0 : 1;
    primary.SensorType = measured.empty() ? kSensorUnknown : measured.front().sensorType;
    primary.SerialNumber = measured.empty() ? QString() : measured.front().rom;
    primary.Name.clear();
    if (measured.empty())
        return; // no thermometer among them: nothing to measure
    state.PrimarySN = primary.SerialNumber;
    for (std::size_t i = 1; i < measured.size(); ++i) {
        const auto same = std::ranges::find_if(known, [&](const Sensor& k) {
            return k.SerialNumber.compare(measured[i].rom, Qt::CaseInsensitive) == 0;
        });
        if (same != known.end()) {
            state.Sensors.emplace_back().takeOver(*same);
            state.Sensors.back().SensorFound = 1;
        } else {
            state.addSensor(measured[i].rom, measured[i].sensorType);
        }
    }
    state.ShownSensor = state.sensorIndex(shownRom).value_or(0);
}
