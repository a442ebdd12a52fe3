#include "run/HeadlessRun.h"

#include "core/ProgramState.h"
#include "core/SensorName.h"
#include "core/Texts.h"
#include "datafile/DataFile.h"
#include "platform/MessageBoxes.h"
#include "run/SensorSearch.h"

#include <QEventLoop>

HeadlessRun::HeadlessRun(ProgramState& state, Adapter& adapter, Clock& clock, MessageBoxes& messages,
                         DataFile* dataFile, ReadingSink* sink, QObject* parent)
    : QObject(parent), m_state(state), m_clock(clock), m_messages(messages), m_adapter(adapter),
      m_dataFile(dataFile), m_run(state, adapter, clock, dataFile)
{
    m_run.setReadingSink(sink);
}

HeadlessRun::~HeadlessRun()
{
    finish();
}

bool HeadlessRun::findSensor()
{
    const std::uint8_t port = m_state.Port;
    m_state.shown().SensorFound = 0;
    if (m_gaveWay)
        return false;
    printMessage(Texts::FindSensor.arg(int{port}));
    SensorSearch search(port, m_adapter, m_messages, m_clock);
    QEventLoop loop;
    connect(&search, &SensorSearch::finished, &loop, &QEventLoop::quit);
    m_search = &search;
    search.start();
    if (!search.isFinished())
        loop.exec();
    m_search = nullptr;
    if (m_gaveWay)
        return false;
    const DetectionResult& result = search.result();
    if (!result.found) {
        printMessage(Texts::HeadlessNotFound.arg(int{port}));
        return false;
    }
    takeDetection(m_state, result);
    if (result.devices.size() <= 1) {
        printMessage(Texts::HeadlessFound.arg(
            result.sensorType == kSensorUnknown ? Texts::UnknownDeviceFound : sensorName(result.sensorType),
            result.serialNumber));
    } else {
        // Each sensor by the name it goes by in the journal's later lines; the others said once.
        for (const DetectedDevice& d : result.devices) {
            const std::optional<std::size_t> at = m_state.sensorIndex(d.rom);
            printMessage(at ? Texts::HeadlessFound.arg(m_state.Sensors[*at].name(), d.rom)
                            : Texts::HeadlessFoundOther.arg(d.rom));
        }
        if (!m_state.primary().found()) {
            printMessage(Texts::HeadlessNotFound.arg(int{port}));
            return false;
        }
    }
    m_listed.clear();
    for (const Sensor& s : m_state.Sensors)
        m_listed << s.SerialNumber;
    return true;
}

void HeadlessRun::sensorsChanged()
{
    for (const Sensor& s : m_state.Sensors) {
        if (!s.found() || m_listed.contains(s.SerialNumber))
            continue;
        m_listed << s.SerialNumber;
        printMessage(Texts::HeadlessJoined.arg(s.name(), s.SerialNumber));
    }
}

void HeadlessRun::giveWay()
{
    m_gaveWay = true;
    if (m_search)
        m_search->giveWay();
}

bool HeadlessRun::start()
{
    if (m_dataFile && m_state.Save == Logging::On && !m_dataFile->openDataFile(false))
        return false;
    m_run.start(*this, this);
    return true;
}

void HeadlessRun::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_run.stop();
    m_run.close();
}
