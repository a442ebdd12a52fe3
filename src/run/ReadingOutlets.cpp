#include "run/ReadingOutlets.h"

#include "core/FormatTemp.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "events/AlarmCommand.h"
#include "mqtt/MqttPublisher.h"

ReadingOutlets::ReadingOutlets(const ProgramState& state, MqttPublisher* publisher, AlarmCommand* command,
                               EventLine eventLine)
    : m_state(state), m_publisher(publisher), m_command(command), m_eventLine(std::move(eventLine))
{
}

bool ReadingOutlets::hasSensor() const
{
    return m_state.SensorFound != 0;
}

void ReadingOutlets::runStarted()
{
    m_watch = ReadingWatch();
}

void ReadingOutlets::takeReading(const CountedReading& r)
{
    if (!hasSensor())
        return;
    const ReadingWatch::Events events = m_watch.take(r.t, r.watched, r.low, r.high);
    if (m_publisher && r.periodDue)
        m_publisher->offerReading(r.t);
    if (events.alarm && m_publisher)
        m_publisher->offerAlarm(*events.alarm);

    std::optional<AlarmEvent::Kind> kind;
    QString line;
    if (events.failureBegins) {
        kind = AlarmEvent::Kind::Failure;
        line = Texts::EventFailureLine;
    } else if (events.alarmBegins) {
        kind = AlarmEvent::Kind::Alarm;
        line = Texts::EventAlarmLine.arg(formatTemp(r.t), formatTemp(r.low), formatTemp(r.high));
    } else if (events.alarmEnds) {
        kind = AlarmEvent::Kind::Normal;
        line = Texts::EventNormalLine.arg(formatTemp(r.t));
    }
    if (!kind)
        return;
    if (m_command)
        m_command->trigger({*kind, r.t, r.low, r.high, m_state.SerialNumber});
    if (m_eventLine)
        m_eventLine(line);
}

void ReadingOutlets::runEnded()
{
    // A stopped run watches nothing: the sensor goes offline at the broker, which makes its temperature
    // and alarm unavailable. The alarm is not cleared: the temperature did not come back, measuring
    // ended (nor is the command run, for the same reason).
    if (m_publisher)
        m_publisher->offerRunEnded();
    m_watch = ReadingWatch();
}
