#pragma once

#include "core/HandOver.h"
#include "core/MqttSettings.h"
#include "mqtt/MqttConnection.h"
#include "mqtt/MqttRules.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class Clock;

// A sensor other than the primary, as its readings name it.
struct MqttSensor
{
    QString SerialNumber; // its ROM code; only 16 hex digits become a topic level
    QString Model;
    QString Name; // the program's name for it; names its device

    bool operator==(const MqttSensor&) const = default;
};

// Keeps a broker's retained picture of the thermometers current: the program's presence and, for each
// sensor, its presence, latest reading, alarm and discovery records, all sent again on every connect. The
// primary sensor's (the device given to start()) are a one-sensor program's; every other sensor gets the
// same under its own ROM code, its device linked to the primary's (MqttDevice), once its first reading
// or alarm is offered, for at most MqttRules::kMaxSensors sensors in all.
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

    // Thread-safe, never waits on the network. `raw` is the reading before the probe's calibration, for a
    // calibrated probe only: it goes out as the temperature's attribute. The primary sensor's:
    void offerReading(double celsius, std::optional<double> raw = std::nullopt);
    void offerAlarm(bool on);
    // Another sensor's; its name or model changed sends its records again.
    void offerReading(const MqttSensor& sensor, double celsius, std::optional<double> raw = std::nullopt);
    void offerAlarm(const MqttSensor& sensor, bool on);
    // Measuring has stopped: every sensor is said to be offline (its temperature and alarm unavailable)
    // until the next run's first reading. The alarm is left as it was: a stop clears nothing.
    void offerRunEnded();
    // The user has removed the sensor: its discovery records, temperature, alarm and status are emptied
    // at the broker (at once, or at the next connect while the link is down), so Home Assistant keeps no
    // entity of it. The primary is never removed (its records stay).
    void offerSensorRemoved(const QString& serialNumber);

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
    // One sensor's retained picture, on this object's thread.
    struct Published
    {
        MqttDevice Device;
        MqttRules::Topics Topics;
        std::optional<double> Reading;
        std::optional<double> Raw; // with Reading, for a calibrated probe
        std::optional<bool> Alarm;
        // Raw readings went out as attributes in this connection: cleared once the calibration goes.
        bool AttributesSent = false;
        // The sensor status last published in this connection, so a change is sent once.
        std::optional<bool> OnlineSent;
        // Its records went out in this connection.
        bool Discovered = false;
    };
    // The records of every sensor (the primary's first: the others' devices name it).
    void sendDiscovery();
    void sendDiscovery(Published& sensor);
    void sendSensorState(Published& sensor);
    void sendSensorOffline(Published& sensor);
    void sendAlarm(const Published& sensor);
    // Everything of a sensor whose state and alarm should go out now that the link is up.
    void sendAll(Published& sensor);
    void takeOther(const MqttSensor& sensor, std::optional<double> reading, std::optional<double> raw,
                   std::optional<bool> alarm);
    // A reading (and its raw value) kept for the sensor; true when its records must go out again
    // because the probe's calibration came or went.
    static bool keepReading(Published& sensor, double reading, std::optional<double> raw);
    void removeOther(const QString& id);
    void clearRecords(const QString& serialNumber);
    MqttDevice otherDevice(const MqttSensor& sensor) const;
    void setState(State state, const QString& text);
    bool hasSensor() const { return !m_primary.Device.SerialNumber.isEmpty(); }

    MqttConnection& m_connection;
    Clock& m_clock;
    RandomSource m_random;

    MqttSettings m_settings;
    QString m_password;
    QString m_refusalNote;
    // The program's own topics (its presence, the birth topic) are the primary's.
    Published m_primary;
    // The other sensors by MqttRules::sensorId.
    std::map<QString, Published> m_others;
    // Removed sensors whose records are still to be emptied (the link was down), at most kMaxSensors.
    QStringList m_clearsDue;
    bool m_tooManySaid = false;

    State m_state = State::Off;
    QString m_stateText;
    int m_attempt = 0;
    // Bumped on every start, stop and attempt, so a retry scheduled before is ignored.
    int m_generation = 0;
    bool m_refusedSaid = false;

    // The records asked for by the birth topic: a sending is due, or was made within the gap; and
    // whether another was asked for meanwhile.
    bool m_discoveryDue = false;
    bool m_discoveryAskedAgain = false;

    // What the offers hand over, from any thread.
    struct OfferedOther
    {
        MqttSensor Sensor;
        std::optional<double> Reading;
        std::optional<double> Raw;
        std::optional<bool> Alarm;
    };
    struct Offered
    {
        std::optional<double> Reading;
        std::optional<double> Raw;
        std::optional<bool> Alarm;
        bool RunEnded = false;
        // By MqttRules::sensorId; a removal goes before what is offered for the sensor after it.
        std::map<QString, OfferedOther> Others;
        QStringList Removed;
    };
    HandOver<Offered> m_offered{this, "takeOffered"};
};
