#include "app/HeadlessRun.h"

#include "core/Clock.h"
#include "core/Decoding.h"
#include "core/ProgramState.h"
#include "core/SensorName.h"
#include "core/Texts.h"
#include "datafile/DataFile.h"
#include "dialogs/OpenPort.h"
#include "platform/MessageBoxes.h"
#include "sensor/Adapter.h"
#include "sensor/MeasuringThread.h"

HeadlessRun::HeadlessRun(ProgramState& state, Adapter& adapter, Clock& clock, MessageBoxes& messages,
                         DataFile* dataFile, ReadingSink* sink, QObject* parent)
    : QObject(parent), m_state(state), m_adapter(adapter), m_clock(clock), m_messages(messages),
      m_dataFile(dataFile), m_sink(sink)
{
}

HeadlessRun::~HeadlessRun()
{
    finish();
}

bool HeadlessRun::findSensor()
{
    const std::uint8_t port = m_state.Port;
    printMessage(Texts::FindSensor.arg(int{port}));
    m_state.shown().SensorFound = 0;
    if (!openPort(port, m_adapter, m_messages)) {
        printMessage(Texts::HeadlessNotFound.arg(int{port}));
        return false;
    }
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const QString serial = m_adapter.kpReadSN();
        if (!serial.isEmpty()) {
            m_state.shown().SensorFound = 1;
            m_state.shown().SensorType = identifySensor(serial);
            m_state.shown().SerialNumber = serial;
            printMessage(Texts::HeadlessFound.arg(m_state.shown().SensorType == kSensorUnknown
                                                      ? Texts::UnknownDeviceFound
                                                      : m_state.shown().name(),
                                                  serial));
            return true;
        }
        if (attempt < kAttempts)
            m_clock.sleepMs(kAfterMissMs);
    }
    printMessage(Texts::HeadlessNotFound.arg(int{port}));
    return false;
}

bool HeadlessRun::start()
{
    if (m_dataFile && m_state.Save == Logging::On && !m_dataFile->openDataFile(false))
        return false;
    m_state.SaveCounter = m_state.PeriodSave.load();
    m_thread =
        std::make_unique<MeasuringThread>(m_state, m_adapter, m_clock, m_dataFile, *this, this, m_sink);
    return true;
}

void HeadlessRun::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_thread) {
        m_state.Measuring = 0;
        m_thread->waitServingCalls();
        m_thread.reset();
    }
    if (m_dataFile && m_state.Save == Logging::On)
        m_dataFile->close();
    m_adapter.kpDone();
}
