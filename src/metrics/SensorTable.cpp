#include "metrics/SensorTable.h"

#include "core/Clock.h"
#include "core/ReadingWatch.h"

#include <utility>

SensorTable::SensorTable(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_handOver(this, "takeOffered")
{
}

void SensorTable::takeReading(const Reading& reading)
{
    if (reading.sensor.isEmpty())
        return;
    m_handOver.offer([&reading](Offered& o) {
        o.latest.insert_or_assign(reading.sensor, reading);
        o.runEnded = false;
    });
}

void SensorTable::runEnded()
{
    m_handOver.offer([](Offered& o) { o.runEnded = true; });
}

void SensorTable::sensorRemoved(const QString& rom)
{
    takeOffered();
    m_samples.erase(rom);
    emit changed();
}

void SensorTable::takeOffered()
{
    Offered offered = m_handOver.take([](Offered& o) { return std::exchange(o, {}); });
    if (offered.latest.empty() && !offered.runEnded)
        return;
    const QDateTime now = m_clock.now();
    for (const auto& [rom, r] : offered.latest) {
        SensorSample& s = m_samples[rom];
        s.sensor = rom;
        s.name = r.name;
        s.up = !r.failed();
        s.celsius = s.up ? r.t : 0.0;
        if (s.up)
            s.alarm = ReadingWatch::alarmStands(r.t, r.watched, r.low, r.high);
        else
            s.alarm.reset();
        s.readAt = now;
    }
    if (offered.runEnded) {
        for (auto& [rom, s] : m_samples) {
            s.up = false;
            s.alarm.reset();
        }
    }
    emit changed();
}

std::vector<SensorSample> SensorTable::samples() const
{
    std::vector<SensorSample> out;
    out.reserve(m_samples.size());
    for (const auto& [rom, s] : m_samples)
        out.push_back(s);
    return out;
}
