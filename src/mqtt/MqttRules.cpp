#include "mqtt/MqttRules.h"

#include "core/FormatTemp.h"
#include "core/Texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace MqttRules {

namespace {
constexpr int kFirstBackoffMs = 1000;
constexpr int kMaxBackoffMs = 60000;
// The share of a delay the jitter may take off.
constexpr double kJitterShare = 0.2;
constexpr char kProductName[] = "KP36";
constexpr int kDiscoveryDelayMinMs = 1000;
constexpr int kDiscoveryDelaySpreadMs = 3000;

// What both records share: the two presence topics (both must say online), the device and the origin.
QJsonObject commonRecord(const MqttSettings& settings, const MqttDevice& device)
{
    const Topics t = topics(settings, device.SerialNumber);
    const QJsonArray availability{QJsonObject{{"topic", t.Status}}, QJsonObject{{"topic", t.SensorStatus}}};
    QJsonObject deviceBlock{
        {"identifiers", QJsonArray{deviceIdentifier(device.SerialNumber)}},
        {"name", deviceName(device)},
        {"model", device.Model},
        {"serial_number", device.SerialNumber},
        {"sw_version", device.SwVersion},
    };
    if (!device.ViaDevice.isEmpty())
        deviceBlock.insert("via_device", device.ViaDevice);
    const QJsonObject origin{{"name", kProductName}, {"sw_version", device.SwVersion}};
    return QJsonObject{
        {"availability", availability},
        {"availability_mode", "all"},
        {"device", deviceBlock},
        {"origin", origin},
    };
}
} // namespace

QString sensorId(const QString& serialNumber)
{
    return serialNumber.toLower();
}

QString deviceIdentifier(const QString& serialNumber)
{
    return QStringLiteral("kp36_") + sensorId(serialNumber);
}

Topics topics(const MqttSettings& settings, const QString& serialNumber)
{
    const QString id = sensorId(serialNumber);
    const QString sensorBase = settings.BaseTopic + u'/' + id;
    const QString& prefix = settings.DiscoveryPrefix;
    return Topics{
        settings.BaseTopic + QStringLiteral("/status"),
        sensorBase + QStringLiteral("/status"),
        sensorBase + QStringLiteral("/temperature"),
        sensorBase + QStringLiteral("/alarm"),
        sensorBase + QStringLiteral("/attributes"),
        prefix + QStringLiteral("/sensor/") + deviceIdentifier(serialNumber) + QStringLiteral("/config"),
        prefix + QStringLiteral("/binary_sensor/") + deviceIdentifier(serialNumber) +
            QStringLiteral("_alarm/config"),
        settings.BirthTopic,
    };
}

QByteArray alarmPayload(bool on)
{
    return on ? kAlarmOn : kAlarmOff;
}

QByteArray attributesPayload(double raw)
{
    return "{\"raw\":" + exactTemp(raw).toLatin1() + '}';
}

int expireAfterS(int periodMs, int longestGapMs)
{
    const int ms = std::max(kExpirePeriods * periodMs, longestGapMs + periodMs);
    return std::max(1, static_cast<int>(std::ceil(ms / 1000.0)));
}

QByteArray sensorDiscovery(const MqttSettings& settings, const MqttDevice& device)
{
    QJsonObject record = commonRecord(settings, device);
    record.insert("name", Texts::MqttTemperatureEntity);
    record.insert("device_class", "temperature");
    record.insert("state_class", "measurement");
    record.insert("unit_of_measurement", QStringLiteral("°C"));
    record.insert("state_topic", topics(settings, device.SerialNumber).Temperature);
    record.insert("unique_id", deviceIdentifier(device.SerialNumber));
    record.insert("expire_after", expireAfterS(device.PeriodMs, device.LongestGapMs));
    if (device.Calibrated)
        record.insert("json_attributes_topic", topics(settings, device.SerialNumber).Attributes);
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

QByteArray alarmDiscovery(const MqttSettings& settings, const MqttDevice& device)
{
    QJsonObject record = commonRecord(settings, device);
    record.insert("name", Texts::MqttAlarmEntity);
    record.insert("device_class", "problem");
    record.insert("state_topic", topics(settings, device.SerialNumber).Alarm);
    record.insert("payload_on", kAlarmOn);
    record.insert("payload_off", kAlarmOff);
    record.insert("unique_id", deviceIdentifier(device.SerialNumber) + QStringLiteral("_alarm"));
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

QString deviceName(const MqttDevice& device)
{
    if (!device.Name.isEmpty())
        return device.Name;
    const QString product = QString::fromLatin1(kProductName);
    return device.HostName.isEmpty() ? product : product + u' ' + device.HostName;
}

int discoveryDelayMs(double random)
{
    return kDiscoveryDelayMinMs + static_cast<int>(kDiscoveryDelaySpreadMs * std::clamp(random, 0.0, 1.0));
}

int backoffMs(int attempt, double random)
{
    // Doubling stops once the cap is reached, so no shift ever overflows.
    int base = kFirstBackoffMs;
    for (int i = 0; i < attempt && base < kMaxBackoffMs; ++i)
        base *= 2;
    base = std::min(base, kMaxBackoffMs);
    const double r = std::clamp(random, 0.0, 1.0);
    return base - static_cast<int>(base * kJitterShare * r);
}

} // namespace MqttRules
