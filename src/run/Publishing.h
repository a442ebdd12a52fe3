#pragma once

#include "core/MqttSettings.h"
#include "mqtt/MqttRules.h"

#include <QObject>
#include <QString>

#include <memory>

class Clock;
class MqttConnection;
class MqttPublisher;
class PasswordStore;
struct ProgramState;

// The program's publishing to a broker: the link and the publisher, started from the program state's
// settings, the primary sensor (the first record, whichever the window shows now), the slowest sensor's
// conversion and the logging period, and started again when any of them changes. Lives on the
// user-interface thread; the publisher it holds takes readings from any thread, every sensor's.
class Publishing : public QObject
{
    Q_OBJECT
public:
    // `passwords` keeps the broker's password (asked at every start when a user is named); null for none.
    // A store that does not answer in time is asked again every kKeyringRetryMs; with no password
    // stored, the login is made without one, and a refusal says that none was found.
    Publishing(const ProgramState& state, Clock& clock, PasswordStore* passwords,
               std::unique_ptr<MqttConnection> connection, QObject* parent = nullptr);
    ~Publishing() override;

    // Starts, or starts again, when what the state says differs from what is being published; `force`
    // starts again anyway (a new password).
    void update(bool force = false);
    // Says offline and ends the link within a bounded time.
    void stop();

    MqttPublisher& publisher() { return *m_publisher; }
    const MqttPublisher& publisher() const { return *m_publisher; }
    bool isOn() const { return m_settings.Use; }
    // Why publishing could not start (the password could not be had), or empty.
    QString problem() const { return m_problem; }

signals:
    // The status bar's text changed, or a refusal is to be shown.
    void stateChanged();

private:
    MqttDevice currentDevice() const;
    // Asks the store for the password of this start, again later while it does not answer in time.
    void askPassword(int generation);
    void startWith(const QString& password, const QString& refusalNote = {});

    const ProgramState& m_state;
    Clock& m_clock;
    PasswordStore* m_passwords;
    std::unique_ptr<MqttConnection> m_connection;
    std::unique_ptr<MqttPublisher> m_publisher;
    MqttSettings m_settings;
    MqttDevice m_device;
    bool m_started = false;
    QString m_problem;
    // Bumped on every start and stop, so a password that arrives for an earlier one is dropped.
    int m_generation = 0;
};
