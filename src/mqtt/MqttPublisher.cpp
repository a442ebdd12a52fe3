#include "mqtt/MqttPublisher.h"

#include "core/Clock.h"
#include "core/FormatTemp.h"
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
    m_device = device;
    m_topics = MqttRules::topics(settings, device.SerialNumber);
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
        m_connection.publish(m_topics.Status, MqttRules::kOffline, kQos, kRetain);
    m_connection.close();
    setState(State::Off, Texts::MqttOff);
}

void MqttPublisher::offerReading(double celsius)
{
    m_offered.offer([celsius](Offered& o) { o.Reading = celsius; });
}

void MqttPublisher::offerAlarm(bool on)
{
    m_offered.offer([on](Offered& o) { o.Alarm = on; });
}

void MqttPublisher::offerRunEnded()
{
    m_offered.offer([](Offered& o) {
        // A reading offered before the end belongs to the run that has ended.
        o.Reading.reset();
        o.RunEnded = true;
    });
}

void MqttPublisher::takeOffered()
{
    const auto [reading, alarm, runEnded] = m_offered.take([](Offered& o) { return std::exchange(o, {}); });
    // The end comes before anything offered with it: a reading still in the slot is the next run's.
    if (runEnded) {
        m_reading.reset();
        if (m_state == State::Connected && hasSensor())
            sendSensorOffline();
    }
    if (reading)
        m_reading = reading;
    const bool alarmChanged = alarm && alarm != m_alarm;
    if (alarm)
        m_alarm = alarm;
    if (m_state != State::Connected || !hasSensor())
        return;
    if (reading)
        sendSensorState();
    if (alarmChanged)
        m_connection.publish(m_topics.Alarm, MqttRules::alarmPayload(*m_alarm), kQos, kRetain);
}

void MqttPublisher::connectNow()
{
    ++m_generation;
    MqttConnectParams params = MqttConnectParams::from(m_settings, m_password);
    params.WillTopic = m_topics.Status;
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
    m_sensorOnlineSent.reset();
    m_discoveryDue = false;
    m_discoveryAskedAgain = false;
    setState(State::Connected, Texts::MqttConnected.arg(m_settings.address()));
    // Before the program says it is there: what an earlier run left (one killed in an alarm, say)
    // must not show as current for a moment. Offline until this run's first reading.
    if (hasSensor() && !m_reading)
        sendSensorOffline();
    m_connection.publish(m_topics.Status, MqttRules::kOnline, kQos, kRetain);
    if (!hasSensor())
        return;
    m_connection.subscribe(m_topics.HaStatus);
    sendDiscovery();
    sendSensorState();
    if (m_alarm)
        m_connection.publish(m_topics.Alarm, MqttRules::alarmPayload(*m_alarm), kQos, kRetain);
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
    if (m_state == State::Connected && hasSensor() && topic == m_topics.HaStatus &&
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
    m_connection.publish(m_topics.SensorConfig, MqttRules::sensorDiscovery(m_settings, m_device), kQos,
                         kRetain);
    m_connection.publish(m_topics.AlarmConfig, MqttRules::alarmDiscovery(m_settings, m_device), kQos,
                         kRetain);
}

void MqttPublisher::sendSensorOffline()
{
    m_connection.publish(m_topics.SensorStatus, MqttRules::kOffline, kQos, kRetain);
    m_sensorOnlineSent = false;
}

// A failed reading is never a number: the sensor is said to be offline until readings come back.
void MqttPublisher::sendSensorState()
{
    if (!m_reading)
        return;
    const bool online = !isFailedReading(*m_reading);
    if (m_sensorOnlineSent != online) {
        m_connection.publish(m_topics.SensorStatus, online ? MqttRules::kOnline : MqttRules::kOffline, kQos,
                             kRetain);
        m_sensorOnlineSent = online;
    }
    if (online)
        m_connection.publish(m_topics.Temperature, exactTemp(*m_reading).toLatin1(), kQos, kRetain);
}

void MqttPublisher::setState(State state, const QString& text)
{
    m_state = state;
    if (text == m_stateText)
        return;
    m_stateText = text;
    emit stateChanged(text);
}
