#pragma once

#include "core/MqttSettings.h"

#include <QByteArray>
#include <QString>

// The sensor as the discovery records describe it.
struct MqttDevice
{
    QString SerialNumber; // as the program shows it; empty in the demonstration mode
    QString Model;        // "DS18B20" and the like
    QString SwVersion;    // the program's version
    int PeriodMs = 750;   // time between two readings

    bool operator==(const MqttDevice&) const = default;
};

// Topic names and payloads of the publishing, as pure functions.
namespace MqttRules {

inline constexpr char kOnline[] = "online";
inline constexpr char kOffline[] = "offline";
inline constexpr char kAlarmOn[] = "ON";
inline constexpr char kAlarmOff[] = "OFF";
// A reading is considered stale after this many periods without a new one.
inline constexpr int kExpirePeriods = 3;

struct Topics
{
    QString Status;       // <base>/status: the program's presence
    QString SensorStatus; // <base>/<id>/status: whether the sensor gives readings
    QString Temperature;  // <base>/<id>/temperature
    QString Alarm;        // <base>/<id>/alarm
    QString SensorConfig; // <prefix>/sensor/kp36_<id>/config
    QString AlarmConfig;  // <prefix>/binary_sensor/kp36_<id>_alarm/config
    QString HaStatus;     // <prefix>/status: the home automation server's own presence
};

// The serial number as a topic level: lower case.
QString sensorId(const QString& serialNumber);
Topics topics(const MqttSettings& settings, const QString& serialNumber);

QByteArray alarmPayload(bool on);

// Seconds after which the home automation server shows the temperature as unknown.
int expireAfterS(int periodMs);
QByteArray sensorDiscovery(const MqttSettings& settings, const MqttDevice& device);
QByteArray alarmDiscovery(const MqttSettings& settings, const MqttDevice& device);

// Delay before reconnect attempt number `attempt` (0 for the first after a loss): 1 s doubling up to
// 60 s, shortened by up to a fifth by `random` in [0, 1) so that many clients do not come back at once.
int backoffMs(int attempt, double random);

} // namespace MqttRules
