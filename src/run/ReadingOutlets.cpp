#include "run/ReadingOutlets.h"

#include "core/FormatTemp.h"
#include "core/ProgramState.h"
#include "core/ReadingReactions.h"
#include "core/SensorModels.h"
#include "core/Texts.h"
#include "events/AlarmCommand.h"
#include "mqtt/MqttPublisher.h"

namespace {
// What the broker is told of the reading before the calibration: for a calibrated probe only.
std::optional<double> rawOf(const Reading& r)
{
    return r.calibrated ? std::optional(r.raw) : std::nullopt;
}
} // namespace

ReadingOutlets::ReadingOutlets(const ProgramState& state, MqttPublisher* publisher, AlarmCommand* command,
                               EventLine eventLine)
    : m_state(state), m_publisher(publisher), m_command(command), m_eventLine(std::move(eventLine))
{
}

bool ReadingOutlets::hasSensor() const
{
    return m_state.shown().found();
}

void ReadingOutlets::runStarted()
{
    // Each run's readings are judged afresh by the measuring loop's own watch.
}

void ReadingOutlets::takeReading(const Reading& r)
{
    if (!hasSensor())
        return;
    const ReadingReactions reactions = reactionsTo(r);
    if (m_publisher)
        publish(r, reactions.brokerAlarm);

    AlarmEvent::Kind kind = AlarmEvent::Kind::Alarm;
    QString line;
    switch (reactions.event) {
    case ReadingReactions::Event::None:
        return;
    case ReadingReactions::Event::Failure:
        kind = AlarmEvent::Kind::Failure;
        line = Texts::EventFailureLine;
        break;
    case ReadingReactions::Event::Alarm:
        kind = AlarmEvent::Kind::Alarm;
        line = Texts::EventAlarmLine.arg(formatTemp(r.t), formatTemp(r.low), formatTemp(r.high));
        break;
    case ReadingReactions::Event::Normal:
        kind = AlarmEvent::Kind::Normal;
        line = Texts::EventNormalLine.arg(formatTemp(r.t));
        break;
    }
    if (m_command)
        m_command->trigger({kind, r.t, r.low, r.high, r.sensor});
    if (m_eventLine)
        m_eventLine(Texts::SensorEventLine.arg(r.name, r.sensor, line)); // whose event, on a bus of several
}

void ReadingOutlets::publish(const Reading& r, const std::optional<bool>& brokerAlarm)
{
    if (r.primary) {
        if (r.periodDue)
            m_publisher->offerReading(r.t, rawOf(r));
        if (brokerAlarm)
            m_publisher->offerAlarm(*brokerAlarm);
        return;
    }
    if (!r.periodDue && !brokerAlarm)
        return;
    const MqttSensor sensor{r.sensor, *modelOf(r.type).name, r.name};
    if (r.periodDue)
        m_publisher->offerReading(sensor, r.t, rawOf(r));
    if (brokerAlarm)
        m_publisher->offerAlarm(sensor, *brokerAlarm);
}

void ReadingOutlets::sensorRemoved(const QString& rom)
{
    if (m_publisher)
        m_publisher->offerSensorRemoved(rom);
}

void ReadingOutlets::runEnded()
{
    // A stopped run watches nothing: the sensor goes offline at the broker, which makes its temperature
    // and alarm unavailable. The alarm is not cleared: the temperature did not come back, measuring
    // ended (nor is the command run, for the same reason).
    if (m_publisher)
        m_publisher->offerRunEnded();
}
