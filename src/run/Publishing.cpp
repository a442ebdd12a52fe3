#include "run/Publishing.h"

#include "core/Clock.h"
#include "core/ProgramState.h"
#include "core/SensorModels.h"
#include "core/Texts.h"
#include "core/VersionInfo.h"
#include "mqtt/MqttConnection.h"
#include "mqtt/MqttPublisher.h"
#include "secrets/PasswordStore.h"
#include "sensor/ReadingPolicy.h"

#include <QSysInfo>

#include <algorithm>

Publishing::Publishing(const ProgramState& state, Clock& clock, PasswordStore* passwords,
                       std::unique_ptr<MqttConnection> connection, QObject* parent)
    : QObject(parent), m_state(state), m_clock(clock), m_passwords(passwords),
      m_connection(std::move(connection)), m_publisher(std::make_unique<MqttPublisher>(*m_connection, clock))
{
    connect(m_publisher.get(), &MqttPublisher::stateChanged, this, &Publishing::stateChanged);
}

Publishing::~Publishing()
{
    stop();
}

MqttDevice Publishing::currentDevice() const
{
    MqttDevice device;
    // The primary's device, whichever sensor the window shows now: its topics never move. The first
    // record is the primary's.
    const Sensor& primary = m_state.Sensors.front();
    // The demonstration publishes only the program's presence.
    if (primary.found()) {
        device.SerialNumber = primary.romCode();
        device.Model = *primary.model().name;
    }
    device.SwVersion = VersionInfo().Version.Str;
    device.HostName = QSysInfo::machineHostName();
    // One cycle converts the whole bus: as long as its slowest sensor takes.
    int conversionMs = primary.model().conversionMs;
    for (const Sensor& sensor : m_state.Sensors)
        if (sensor.found())
            conversionMs = std::max(conversionMs, sensor.model().conversionMs);
    const int readingsPerPeriod = std::max(1, int{m_state.PeriodSave});
    device.PeriodMs = conversionMs * readingsPerPeriod;
    device.LongestGapMs =
        conversionMs * (readingsPerPeriod - 1 + static_cast<int>(ReadingPolicy::kMostConversions));
    return device;
}

void Publishing::update(bool force)
{
    const MqttDevice device = currentDevice();
    if (m_started && m_state.Mqtt == m_settings && device == m_device && !force)
        return;
    m_settings = m_state.Mqtt;
    m_device = device;
    m_started = true;
    m_problem.clear();
    const int generation = ++m_generation;
    if (!m_settings.Use || m_settings.User.isEmpty() || !m_passwords) {
        startWith(QString());
        return;
    }
    // The old link ends now; the new one starts when the password is there.
    m_publisher->stop();
    askPassword(generation);
}

void Publishing::askPassword(int generation)
{
    const QString account = mqttPasswordAccount(m_settings.User, m_settings.Host, m_settings.Port);
    readPasswordWithin(*m_passwords, account, this, m_clock, kKeyringTimeoutMs,
                       [this, generation](const PasswordRead& r) {
                           if (generation != m_generation)
                               return;
                           switch (r.Result) {
                           case PasswordRead::Outcome::Found:
                               startWith(r.Password);
                               return;
                           case PasswordRead::Outcome::NotStored:
                               // Some brokers take a user without a password; the one that does not is told
                               // why we tried.
                               startWith(QString(), Texts::MqttNoPasswordStored.arg(m_settings.User));
                               return;
                           case PasswordRead::Outcome::Failed:
                               // No password, no connection: a login without it would only be refused.
                               m_problem = r.Reason;
                               if (r.TimedOut) {
                                   m_problem += u' ' + Texts::PasswordAskedAgain.arg(kKeyringRetryMs / 1000);
                                   m_clock.singleShot(kKeyringRetryMs, this, [this, generation] {
                                       if (generation == m_generation)
                                           askPassword(generation);
                                   });
                               }
                               emit stateChanged();
                               return;
                           }
                       });
}

void Publishing::startWith(const QString& password, const QString& refusalNote)
{
    m_problem.clear();
    m_publisher->start(m_settings, password, m_device, refusalNote);
    emit stateChanged();
}

void Publishing::stop()
{
    ++m_generation;
    m_publisher->stop();
    m_started = false;
    m_settings.Use = false;
}
