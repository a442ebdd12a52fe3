#pragma once

#include "core/HandOver.h"
#include "core/MqttSettings.h"
#include "mqtt/MqttConnection.h"
#include "mqtt/MqttRules.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clock;

// Keeps a broker's retained picture of the thermometer current: the program's and the sensor's
// presence, the latest reading, the alarm and the discovery records, all sent again on every connect.
// Readings and the alarm state are handed over from any thread without waiting; the publishing happens
// on this object's thread, between readings, and readings that come while the link is down are dropped
// (only the latest is kept for the next connect). A lost link is tried again after a capped backoff.
class MqttPublisher : public QObject
{
    Q_OBJECT

public:
    // Gives a number in [0, 1) for the jitter of the backoff.
    using RandomSource = std::function<double()>;

    MqttPublisher(MqttConnection& connection, Clock& clock, RandomSource random = {},
                  QObject* parent = nullptr);
    ~MqttPublisher() override;

    // Starts publishing (when settings.Use is on) for this device; an empty serial number is the
    // demonstration mode, in which only the program's presence is published. `refusalNote`, when
    // given, follows the broker's reason whenever it refuses (that no password was found, say).
    void start(const MqttSettings& settings, const QString& password, const MqttDevice& device,
               const QString& refusalNote = {});
    // Says offline, ends the link and stops retrying; bounded in time.
    void stop();

    // Thread-safe, never waits on the network.
    void offerReading(double celsius);
    void offerAlarm(bool on);
    // Measuring has stopped: the sensor is said to be offline (its temperature and alarm unavailable)
    // until the next run's first reading. The alarm is left as it was: a stop clears nothing.
    void offerRunEnded();

    enum class State {
        Off,        // not publishing
        Connecting, // an attempt is under way
        Connected,
        Waiting, // for the next attempt after a loss or a refusal
    };
    State state() const { return m_state; }
    bool isConnected() const { return m_state == State::Connected; }
    // The broker refused the login or the TLS handshake, and no attempt has succeeded since.
    bool isRefused() const { return m_refusedSaid && m_state != State::Connected; }
    // One line for the status bar's hint.
    QString stateText() const { return m_stateText; }

signals:
    void stateChanged(const QString& text);
    // A refused login or TLS failure, said once until a connect succeeds or publishing is restarted.
    void refused(const QString& reason);

private:
    void connectNow();
    void onConnected();
    void onLost(const QString& reason);
    void onRefused(const QString& reason);
    void onMessage(const QString& topic, const QByteArray& payload, bool retained);
    // `text` stays on the status bar meanwhile; by default the loss and the wait.
    void retryLater(const QString& reason, const QString& text = {});
    void askForDiscovery();
    void sendDiscoveryLater();
    // What has been offered since the last call (HandOver.h).
    Q_INVOKABLE void takeOffered();
    void sendDiscovery();
    void sendSensorState();
    void sendSensorOffline();
    void setState(State state, const QString& text);
    bool hasSensor() const { return !m_device.SerialNumber.isEmpty(); }

    MqttConnection& m_connection;
    Clock& m_clock;
    RandomSource m_random;

    MqttSettings m_settings;
    QString m_password;
    QString m_refusalNote;
    MqttDevice m_device;
    MqttRules::Topics m_topics;

    State m_state = State::Off;
    QString m_stateText;
    int m_attempt = 0;
    // Bumped on every start, stop and attempt, so a retry scheduled before is ignored.
    int m_generation = 0;
    bool m_refusedSaid = false;

    // What the broker is to hold, on this object's thread.
    std::optional<double> m_reading;
    std::optional<bool> m_alarm;
    // The sensor status last published in this connection, so a change is sent once.
    std::optional<bool> m_sensorOnlineSent;
    // The records asked for by the birth topic: a sending is due, or was made within the gap; and
    // whether another was asked for meanwhile.
    bool m_discoveryDue = false;
    bool m_discoveryAskedAgain = false;

    // What the offers hand over, from any thread.
    struct Offered
    {
        std::optional<double> Reading;
        std::optional<bool> Alarm;
        bool RunEnded = false;
    };
    HandOver<Offered> m_offered{this, "takeOffered"};
};
