#pragma once

#include "core/MqttSettings.h"

#include <QByteArray>
#include <QString>

// The sensor as the discovery records describe it. The primary sensor's device (the one the window shows at
// start) stands for the program's instance as well: it is named after the computer, carries the
// program's presence, and every other sensor's device is linked to it (`ViaDevice`), so Home Assistant
// shows one device for the computer with a device per further sensor behind it, and a one-sensor
// program's records stay as they always were.
struct MqttDevice
{
    QString SerialNumber;  // as the program shows it; empty in the demonstration mode
    QString Model;         // "DS18B20" and the like
    QString SwVersion;     // the program's version
    int PeriodMs = 750;    // time between two readings
    QString HostName = {}; // the computer's, which names the device beside the product
    // The longest time between two readings: a cycle converts again after power-up answers, which may
    // hold one reading up by several conversion times.
    int LongestGapMs = 0;
    // A sensor other than the primary: its own name (the program's, "DS18B20 …4E5F" at first) and the
    // identifier of the primary's device it is linked to. Both empty for the primary.
    QString Name = {};
    QString ViaDevice = {};
    // Its probe is calibrated: the temperature's record names the attributes topic, where the reading
    // before the calibration goes ({"raw": ...}). Without one the records are as they always were.
    bool Calibrated = false;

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
    QString Attributes;   // <base>/<id>/attributes: the raw reading of a calibrated probe
    QString SensorConfig; // <prefix>/sensor/kp36_<id>/config
    QString AlarmConfig;  // <prefix>/binary_sensor/kp36_<id>_alarm/config
    QString HaStatus;     // the birth topic: the home automation server's own presence
};

// The most sensors whose topics one program publishes; a further one is left out, and the journal says so.
inline constexpr int kMaxSensors = 64;

// The serial number as a topic level: lower case.
QString sensorId(const QString& serialNumber);
// The identifier of the sensor's device in Home Assistant, "kp36_<id>" (also its temperature's unique id).
QString deviceIdentifier(const QString& serialNumber);
Topics topics(const MqttSettings& settings, const QString& serialNumber);

QByteArray alarmPayload(bool on);
// The attributes of a calibrated probe's reading: {"raw":<the reading before the calibration>}, its
// digits as exactTemp writes them.
QByteArray attributesPayload(double raw);

// Seconds after which the home automation server shows the temperature as unknown: kExpirePeriods periods,
// and at least one period more than the longest gap, so a slow cycle never shows the sensor as unknown.
int expireAfterS(int periodMs, int longestGapMs = 0);
QByteArray sensorDiscovery(const MqttSettings& settings, const MqttDevice& device);
QByteArray alarmDiscovery(const MqttSettings& settings, const MqttDevice& device);

// The device's name: the primary's "KP36 <host name>", so two computers give two devices told apart ("KP36"
// without a host name); another sensor's its own name. The unique ids stay the sensor's, so a rename keeps
// the entities' history.
QString deviceName(const MqttDevice& device);

// Home automation servers announce their restart on the birth topic, and every client that hears it
// sends its records. Ours are sent once after a short random delay (so clients do not all answer at
// once), and not again within a gap, however many announcements come.
inline constexpr int kDiscoveryGapMs = 5000;
// The delay before the records go out: 1 s to 4 s, by `random` in [0, 1).
int discoveryDelayMs(double random);

// Delay before reconnect attempt number `attempt` (0 for the first after a loss): 1 s doubling up to
// 60 s, shortened by up to a fifth by `random` in [0, 1) so that many clients do not come back at once.
int backoffMs(int attempt, double random);

} // namespace MqttRules
