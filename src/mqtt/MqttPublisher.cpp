#include "mqtt/MqttPublisher.h"

#include "core/Clock.h"
#include "core/FormatTemp.h"
#include "core/RomCodeText.h"
#include "core/Texts.h"
#include "core/Types.h"

#include <QRandomGenerator>

namespace {
constexpr int kQos = 0;
constexpr bool kRetain = true;
} // namespace

MqttPublisher::MqttPublisher(MqttConnection& connection, Clock& clock, RandomSource random, QObject* parent)
    : QObject(parent), m_connection(connection), m_clock(clock), m_random(std::move(random)),
      m_stateText(Texts::MqttOff)
{
    // Tests the member, since the parameter has already been moved from.
    if (!m_random)
        m_random = [] { return QRandomGenerator::global()->generateDouble(); };
    connect(&m_connection, &MqttConnection::connected, this, &MqttPublisher::onConnected);
    connect(&m_connection, &MqttConnection::connectionLost, this, &MqttPublisher::onLost);
    connect(&m_connection, &MqttConnection::refused, this, &MqttPublisher::onRefused);
    connect(&m_connection, &MqttConnection::messageReceived, this, &MqttPublisher::onMessage);
}

MqttPublisher::~MqttPublisher()
{
    stop();
}

void MqttPublisher::start(const MqttSettings& settings, const QString& password, const MqttDevice& device,
                          const QString& refusalNote)
{
    stop();
    m_settings = settings;
    m_password = password;
    m_refusalNote = refusalNote;
    m_primary.Device = device;
    m_primary.Topics = MqttRules::topics(settings, device.SerialNumber);
    // The others keep what they hold; their devices and topics follow the new settings. One that is the
    // primary now is published as the primary alone.
    m_others.erase(MqttRules::sensorId(device.SerialNumber));
    for (auto& [id, other] : m_others) {
        other.Device = otherDevice({other.Device.SerialNumber, other.Device.Model, other.Device.Name});
        other.Topics = MqttRules::topics(settings, other.Device.SerialNumber);
    }
    m_attempt = 0;
    m_refusedSaid = false;
    if (!settings.Use)
        return;
    connectNow();
}

void MqttPublisher::stop()
{
    ++m_generation;
    if (m_state == State::Off)
        return;
    if (m_state == State::Connected)
        m_connection.publish(m_primary.Topics.Status, MqttRules::kOffline, kQos, kRetain);
    m_connection.close();
    setState(State::Off, Texts::MqttOff);
}

void MqttPublisher::offerReading(double celsius, std::optional<double> raw)
{
    m_offered.offer([celsius, raw](Offered& o) {
        o.Reading = celsius;
        o.Raw = raw;
    });
}

void MqttPublisher::offerAlarm(bool on)
{
    m_offered.offer([on](Offered& o) { o.Alarm = on; });
}

void MqttPublisher::offerReading(const MqttSensor& sensor, double celsius, std::optional<double> raw)
{
    m_offered.offer([&sensor, celsius, raw](Offered& o) {
        OfferedOther& other = o.Others[MqttRules::sensorId(sensor.SerialNumber)];
        other.Sensor = sensor;
        other.Reading = celsius;
        other.Raw = raw;
    });
}

void MqttPublisher::offerAlarm(const MqttSensor& sensor, bool on)
{
    m_offered.offer([&sensor, on](Offered& o) {
        OfferedOther& other = o.Others[MqttRules::sensorId(sensor.SerialNumber)];
        other.Sensor = sensor;
        other.Alarm = on;
    });
}

void MqttPublisher::offerRunEnded()
{
    m_offered.offer([](Offered& o) {
        // A reading offered before the end belongs to the run that has ended.
        o.Reading.reset();
        for (auto& [id, other] : o.Others)
            other.Reading.reset();
        o.RunEnded = true;
    });
}

void MqttPublisher::offerSensorRemoved(const QString& serialNumber)
{
    m_offered.offer([&serialNumber](Offered& o) {
        const QString id = MqttRules::sensorId(serialNumber);
        // What was offered for it before goes with it.
        o.Others.erase(id);
        if (!o.Removed.contains(id))
            o.Removed << id;
    });
}

void MqttPublisher::takeOffered()
{
    auto [reading, raw, alarm, runEnded, others, removed] =
        m_offered.take([](Offered& o) { return std::exchange(o, {}); });
    const bool connected = m_state == State::Connected;
    // The end comes before anything offered with it: a reading still in the slot is the next run's.
    if (runEnded) {
        m_primary.Reading.reset();
        for (auto& [id, other] : m_others)
            other.Reading.reset();
        if (connected && hasSensor()) {
            sendSensorOffline(m_primary);
            for (auto& [id, other] : m_others)
                sendSensorOffline(other);
        }
    }
    for (const QString& id : removed)
        removeOther(id);

    const bool recordsChanged = reading && keepReading(m_primary, *reading, raw);
    const bool alarmChanged = alarm && alarm != m_primary.Alarm;
    if (alarm)
        m_primary.Alarm = alarm;
    if (connected && hasSensor()) {
        if (recordsChanged)
            sendDiscovery(m_primary);
        if (reading)
            sendSensorState(m_primary);
        if (alarmChanged)
            sendAlarm(m_primary);
    }
    for (const auto& [id, other] : others)
        takeOther(other.Sensor, other.Reading, other.Raw, other.Alarm);
}

MqttDevice MqttPublisher::otherDevice(const MqttSensor& sensor) const
{
    MqttDevice device = m_primary.Device;
    device.SerialNumber = sensor.SerialNumber;
    device.Model = sensor.Model;
    // Never the primary's "KP36 <host>": that names the computer's device.
    device.Name = sensor.Name.isEmpty() ? sensor.SerialNumber : sensor.Name;
    device.ViaDevice = MqttRules::deviceIdentifier(m_primary.Device.SerialNumber);
    device.Calibrated = false; // the sensor's own, from its readings (keepReading)
    return device;
}

bool MqttPublisher::keepReading(Published& sensor, double reading, std::optional<double> raw)
{
    sensor.Reading = reading;
    sensor.Raw = raw;
    if (isFailedReading(reading))
        return false; // tells nothing of the calibration
    const bool calibrated = raw.has_value();
    if (calibrated == sensor.Device.Calibrated)
        return false;
    sensor.Device.Calibrated = calibrated;
    sensor.Discovered = false;
    return true;
}

void MqttPublisher::takeOther(const MqttSensor& sensor, std::optional<double> reading,
                              std::optional<double> raw, std::optional<bool> alarm)
{
    // Only the primary's device can stand for the computer, and only a ROM code becomes a topic level.
    if (!hasSensor() || !isRomCodeText(sensor.SerialNumber))
        return;
    const QString id = MqttRules::sensorId(sensor.SerialNumber);
    if (id == MqttRules::sensorId(m_primary.Device.SerialNumber))
        return;
    auto it = m_others.find(id);
    if (it == m_others.end()) {
        // The primary counts among them.
        if (m_others.size() + 1 >= std::size_t{MqttRules::kMaxSensors}) {
            if (!std::exchange(m_tooManySaid, true))
                qWarning("%s",
                         qPrintable(
                             Texts::MqttTooManySensors.arg(MqttRules::kMaxSensors).arg(sensor.SerialNumber)));
            return;
        }
        it = m_others.emplace(id, Published{}).first;
        it->second.Topics = MqttRules::topics(m_settings, sensor.SerialNumber);
    }
    Published& other = it->second;
    MqttDevice device = otherDevice(sensor);
    device.Calibrated = other.Device.Calibrated;
    if (device != other.Device) {
        other.Device = device;
        other.Discovered = false; // renamed: its records again
    }
    if (reading)
        keepReading(other, *reading, raw);
    const bool alarmChanged = alarm && alarm != other.Alarm;
    if (alarm)
        other.Alarm = alarm;
    if (m_state != State::Connected)
        return;
    if (!other.Discovered) {
        sendDiscovery(other);
        // What an earlier run left must not show as current: offline until its first reading.
        if (!other.Reading && other.OnlineSent != false)
            sendSensorOffline(other);
    }
    if (reading)
        sendSensorState(other);
    if (alarmChanged)
        sendAlarm(other);
}

void MqttPublisher::removeOther(const QString& id)
{
    // The primary stays: its records are the computer's device.
    if (id.isEmpty() || id == MqttRules::sensorId(m_primary.Device.SerialNumber) || !isRomCodeText(id))
        return;
    m_others.erase(id);
    if (m_state == State::Connected) {
        clearRecords(id);
        return;
    }
    if (m_clearsDue.contains(id))
        return;
    if (m_clearsDue.size() >= MqttRules::kMaxSensors)
        m_clearsDue.removeFirst();
    m_clearsDue << id;
}

// An empty retained message removes the broker's copy; an empty config removes the entity from Home
// Assistant. The records go first, so no entity sees its state vanish while it still exists.
void MqttPublisher::clearRecords(const QString& serialNumber)
{
    const MqttRules::Topics t = MqttRules::topics(m_settings, serialNumber);
    for (const QString* topic :
         {&t.SensorConfig, &t.AlarmConfig, &t.Temperature, &t.Alarm, &t.SensorStatus, &t.Attributes})
        m_connection.publish(*topic, QByteArray(), kQos, kRetain);
}

void MqttPublisher::connectNow()
{
    ++m_generation;
    MqttConnectParams params = MqttConnectParams::from(m_settings, m_password);
    params.WillTopic = m_primary.Topics.Status;
    params.WillPayload = MqttRules::kOffline;
    setState(State::Connecting, Texts::MqttConnecting.arg(m_settings.address()));
    m_connection.open(params);
}

void MqttPublisher::onConnected()
{
    if (m_state != State::Connecting)
        return;
    m_attempt = 0;
    m_refusedSaid = false;
    m_primary.OnlineSent.reset();
    m_primary.Discovered = false;
    for (auto& [id, other] : m_others) {
        other.OnlineSent.reset();
        other.Discovered = false;
    }
    m_discoveryDue = false;
    m_discoveryAskedAgain = false;
    setState(State::Connected, Texts::MqttConnected.arg(m_settings.address()));
    // Before the program says it is there: what an earlier run left (one killed in an alarm, say)
    // must not show as current for a moment. Offline until this run's first reading.
    if (hasSensor() && !m_primary.Reading)
        sendSensorOffline(m_primary);
    for (auto& [id, other] : m_others)
        if (!other.Reading)
            sendSensorOffline(other);
    m_connection.publish(m_primary.Topics.Status, MqttRules::kOnline, kQos, kRetain);
    if (!hasSensor())
        return;
    for (const QString& id : std::exchange(m_clearsDue, {}))
        clearRecords(id);
    m_connection.subscribe(m_primary.Topics.HaStatus);
    // The primary's first: the others' devices are linked to its device.
    sendAll(m_primary);
    for (auto& [id, other] : m_others)
        sendAll(other);
}

void MqttPublisher::sendAll(Published& sensor)
{
    sendDiscovery(sensor);
    sendSensorState(sensor);
    if (sensor.Alarm)
        sendAlarm(sensor);
}

void MqttPublisher::onLost(const QString& reason)
{
    if (m_state != State::Connecting && m_state != State::Connected)
        return;
    m_connection.close();
    retryLater(reason);
}

void MqttPublisher::onRefused(const QString& reason)
{
    if (m_state != State::Connecting && m_state != State::Connected)
        return;
    m_connection.close();
    const QString said =
        m_refusalNote.isEmpty() ? reason : Texts::MqttRefusalWithNote.arg(reason, m_refusalNote);
    if (!m_refusedSaid) {
        m_refusedSaid = true;
        emit refused(said);
    }
    // The refusal stays on the status bar while retrying, as it is the thing to mend.
    retryLater(reason, Texts::MqttRefusedBy.arg(m_settings.address(), said));
}

void MqttPublisher::onMessage(const QString& topic, const QByteArray& payload, bool retained)
{
    // The home automation server came back and has forgotten the records it did not keep. A retained
    // announcement is old news: the records went out with this connect.
    if (m_state == State::Connected && hasSensor() && topic == m_primary.Topics.HaStatus &&
        payload == MqttRules::kOnline && !retained)
        askForDiscovery();
}

void MqttPublisher::askForDiscovery()
{
    if (m_discoveryDue) {
        m_discoveryAskedAgain = true;
        return;
    }
    m_discoveryDue = true;
    sendDiscoveryLater();
}

// The records after a random delay, then a gap in which more requests are only noted; one noted
// starts the next round after it.
void MqttPublisher::sendDiscoveryLater()
{
    const int generation = m_generation;
    m_clock.singleShot(MqttRules::discoveryDelayMs(m_random()), this, [this, generation] {
        if (generation != m_generation || m_state != State::Connected)
            return;
        sendDiscovery();
        m_discoveryAskedAgain = false;
        m_clock.singleShot(MqttRules::kDiscoveryGapMs, this, [this, generation] {
            if (generation != m_generation || m_state != State::Connected)
                return;
            if (std::exchange(m_discoveryAskedAgain, false))
                sendDiscoveryLater();
            else
                m_discoveryDue = false;
        });
    });
}

void MqttPublisher::retryLater(const QString& reason, const QString& text)
{
    const int delayMs = MqttRules::backoffMs(m_attempt, m_random());
    ++m_attempt;
    const int generation = ++m_generation;
    setState(State::Waiting,
             !text.isEmpty()
                 ? text
                 : Texts::MqttRetrying.arg(m_settings.address(), reason).arg((delayMs + 999) / 1000));
    m_clock.singleShot(delayMs, this, [this, generation] {
        if (generation == m_generation && m_state == State::Waiting)
            connectNow();
    });
}

void MqttPublisher::sendDiscovery()
{
    sendDiscovery(m_primary);
    for (auto& [id, other] : m_others)
        sendDiscovery(other);
}

void MqttPublisher::sendDiscovery(Published& sensor)
{
    m_connection.publish(sensor.Topics.SensorConfig, MqttRules::sensorDiscovery(m_settings, sensor.Device),
                         kQos, kRetain);
    m_connection.publish(sensor.Topics.AlarmConfig, MqttRules::alarmDiscovery(m_settings, sensor.Device),
                         kQos, kRetain);
    sensor.Discovered = true;
}

void MqttPublisher::sendSensorOffline(Published& sensor)
{
    m_connection.publish(sensor.Topics.SensorStatus, MqttRules::kOffline, kQos, kRetain);
    sensor.OnlineSent = false;
}

void MqttPublisher::sendAlarm(const Published& sensor)
{
    m_connection.publish(sensor.Topics.Alarm, MqttRules::alarmPayload(*sensor.Alarm), kQos, kRetain);
}

// A failed reading is never a number: the sensor is said to be offline until readings come back.
void MqttPublisher::sendSensorState(Published& sensor)
{
    if (!sensor.Reading)
        return;
    const bool online = !isFailedReading(*sensor.Reading);
    if (sensor.OnlineSent != online) {
        m_connection.publish(sensor.Topics.SensorStatus, online ? MqttRules::kOnline : MqttRules::kOffline,
                             kQos, kRetain);
        sensor.OnlineSent = online;
    }
    if (!online)
        return;
    // The attributes first, so the state's update finds them (Home Assistant reads both as they come).
    if (sensor.Raw) {
        m_connection.publish(sensor.Topics.Attributes, MqttRules::attributesPayload(*sensor.Raw), kQos,
                             kRetain);
        sensor.AttributesSent = true;
    } else if (std::exchange(sensor.AttributesSent, false)) {
        m_connection.publish(sensor.Topics.Attributes, QByteArray(), kQos, kRetain);
    }
    m_connection.publish(sensor.Topics.Temperature, exactTemp(*sensor.Reading).toLatin1(), kQos, kRetain);
}

void MqttPublisher::setState(State state, const QString& text)
{
    // Assigned before the text check, so the state changes even when the text does not, and
    // receivers of stateChanged() already see the new state.
    m_state = state;
    if (text == m_stateText)
        return;
    m_stateText = text;
    emit stateChanged(text);
}
