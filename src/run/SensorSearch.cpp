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

QStringList SensorSearch::askDevices()
{
    // A library that searches lists every device; one that cannot, or whose search found none (it
    // breaks off on a bus it cannot make out), is asked for the one serial number.
    if (const std::optional<QStringList> roms = m_adapter.kpSearchROM()) {
        QStringList codes;
        for (const QString& rom : *roms)
            if (isRomCode(rom) && !codes.contains(rom, Qt::CaseInsensitive) && codes.size() < kMostDevices)
                codes << rom;
        if (!codes.isEmpty())
            return codes;
    }
    const QString serial = m_adapter.kpReadSN();
    return serial.isEmpty() ? QStringList() : QStringList{serial};
}

void SensorSearch::readSerialNumber()
{
    const QStringList devices = askDevices();
    if (m_finished)
        return; // gave way while the device was asked
    if (devices.isEmpty()) {
        m_step.after(kAfterMissMs, [this] {
            if (m_attempt < kAttempts)
                beginAttempt();
            else
                finish();
        });
        return;
    }
    m_result.found = true;
    for (const QString& rom : devices)
        m_result.devices.push_back({rom, identifySensor(rom)});
    m_result.sensorType = m_result.devices.front().sensorType;
    m_result.serialNumber = m_result.devices.front().rom;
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
    m_result.devices.clear();
    finish();
}

void SensorSearch::finish()
{
    m_finished = true;
    emit finished();
}
