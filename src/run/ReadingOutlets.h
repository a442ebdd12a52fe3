#pragma once

#include "sensor/ReadingSink.h"

#include <QString>

#include <functional>
#include <optional>

class AlarmCommand;
class MqttPublisher;
struct ProgramState;

// Where the measuring loop's readings go besides the window and the data file: the broker (a reading per
// logging period, the alarm state as it changes), the alarm command (an alarm's beginning and end, a
// failure streak's beginning) and, without a window, one line per such event, each as the reading's
// reactions say (ReadingReactions). Only a found sensor's readings go out; the demonstration's stay at
// home. Each sensor's go out as its own: the primary's to the one-sensor program's topics, every other's
// under its ROM code, and each sensor's alarm runs the command for itself. Every call but sensorRemoved
// comes from the measuring thread and hands its work on without waiting.
class ReadingOutlets : public ReadingSink
{
public:
    // Writes one line for a person (standard error without a window); may be empty.
    using EventLine = std::function<void(const QString& line)>;

    // Any part may be null.
    ReadingOutlets(const ProgramState& state, MqttPublisher* publisher, AlarmCommand* command,
                   EventLine eventLine = {});

    void runStarted() override;
    void takeReading(const Reading& reading) override;
    void runEnded() override;
    // Empties the sensor's records at the broker (MqttPublisher::offerSensorRemoved).
    void sensorRemoved(const QString& rom) override;

private:
    bool hasSensor() const;
    void publish(const Reading& reading, const std::optional<bool>& brokerAlarm);

    const ProgramState& m_state;
    MqttPublisher* m_publisher;
    AlarmCommand* m_command;
    EventLine m_eventLine;
};
