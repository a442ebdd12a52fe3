#include "run/SensorSearch.h"

#include "core/Decoding.h"
#include "run/OpenPort.h"
#include "sensor/Adapter.h"

SensorSearch::SensorSearch(std::uint8_t port, Adapter& adapter, MessageBoxes& messages, Clock& clock,
                           QObject* parent)
    : QObject(parent), m_port(port), m_adapter(adapter), m_messages(messages), m_step(clock, *this)
{
}

void SensorSearch::start()
{
    if (m_started || m_finished)
        return;
    m_started = true;
    m_result.portOpen = openPort(m_port, m_adapter, m_messages);
    emit portTried(m_result.portOpen);
    if (m_finished)
        return; // gave way while the port's error was shown
    if (m_result.portOpen)
        beginAttempt();
    else
        finish();
}

void SensorSearch::beginAttempt()
{
    ++m_attempt;
    emit attemptBegun(m_attempt);
    m_step.after(kBeforeReadMs, [this] { readSerialNumber(); });
}

void SensorSearch::readSerialNumber()
{
    const QString serial = m_adapter.kpReadSN();
    if (m_finished)
        return; // gave way while the device was asked
    if (serial.isEmpty()) {
        m_step.after(kAfterMissMs, [this] {
            if (m_attempt < kAttempts)
                beginAttempt();
            else
                finish();
        });
        return;
    }
    m_result.found = true;
    m_result.sensorType = identifySensor(serial);
    m_result.serialNumber = serial;
    finish();
}

void SensorSearch::giveWay()
{
    if (m_finished)
        return;
    m_step.cancel();
    m_result.found = false;
    m_result.sensorType = kSensorUnknown;
    m_result.serialNumber.clear();
    finish();
}

void SensorSearch::finish()
{
    m_finished = true;
    emit finished();
}
