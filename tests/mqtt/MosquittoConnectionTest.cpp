#include "TestBroker.h"
#include "WaitFor.h"
#include "core/Clock.h"
#include "mqtt/MqttPublisher.h"
#include "mqtt/PluginMqttConnection.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
const QString& kPasswd = kMosquittoPasswd;
const QString kSerial = QStringLiteral("28FF0A1B2C3D4E5F");
const QString kBase = QStringLiteral("kp36/test");
const QString kStatus = kBase + QStringLiteral("/status");
const QString kSensorStatus = kBase + QStringLiteral("/28ff0a1b2c3d4e5f/status");
const QString kTemperature = kBase + QStringLiteral("/28ff0a1b2c3d4e5f/temperature");
const QString kAlarm = kBase + QStringLiteral("/28ff0a1b2c3d4e5f/alarm");
const QString kSensorConfig = QStringLiteral("homeassistant/sensor/kp36_28ff0a1b2c3d4e5f/config");
const QString kAlarmConfig = QStringLiteral("homeassistant/binary_sensor/kp36_28ff0a1b2c3d4e5f_alarm/config");

// The reconnect delays shortened to a few milliseconds, on the real event loop.
class QuickClock : public Clock
{
public:
    void sleepMs(int /*ms*/) override {}
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    void singleShot(int /*ms*/, QObject* context, std::function<void()> f) override
    {
        QTimer::singleShot(20, context, std::move(f));
    }
};

MqttSettings settingsFor(int port)
{
    MqttSettings s;
    s.Use = true;
    s.Host = "127.0.0.1";
    s.Port = port;
    s.BaseTopic = kBase;
    return s;
}

const MqttDevice kDevice{kSerial, "DS18B20", "5.10", 750, "lab-pc"};

// What the broker must hold after a connect, all retained.
void expectRetainedState(int port, const char* temperature)
{
    {
        // Until the connect's last message has passed the broker, a subscriber could get some live.
        Listener settle(port, "#");
        ASSERT_NE(settle.last(kTemperature, [&](const Message& m) { return m.Payload == temperature; }),
                  nullptr);
        ASSERT_NE(settle.last(kAlarm), nullptr);
    }
    Listener late(port, "#");
    ASSERT_TRUE(late.Up);
    const Message* t = late.last(kTemperature);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Payload, temperature);
    struct Want
    {
        QString topic;
        QByteArray payload; // empty: any
    };
    const Want wants[] = {
        {kStatus, "online"}, {kSensorStatus, "online"}, {kTemperature, temperature},
        {kAlarm, "OFF"},     {kSensorConfig, {}},       {kAlarmConfig, {}},
    };
    for (const Want& w : wants) {
        const Message* m = late.last(w.topic);
        ASSERT_NE(m, nullptr) << w.topic.toStdString();
        EXPECT_TRUE(m->Retained) << w.topic.toStdString();
        if (!w.payload.isEmpty())
            EXPECT_EQ(m->Payload, w.payload) << w.topic.toStdString();
        else
            EXPECT_FALSE(m->Payload.isEmpty()) << w.topic.toStdString();
    }
}

class MosquittoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kMosquitto))
            GTEST_SKIP() << "the broker " << kMosquitto.toStdString()
                         << " is not installed (Debian package mosquitto)";
    }
};
} // namespace

TEST_F(MosquittoTest, PublishesRetainedStateAndSendsItAgainAfterBrokerRestart)
{
    Broker broker;
    ASSERT_TRUE(broker.start());
    PluginMqttConnection connection;
    QuickClock clock;
    MqttPublisher publisher(connection, clock);
    publisher.offerReading(23.5);
    publisher.offerAlarm(false);
    publisher.start(settingsFor(broker.port()), {}, kDevice);
    ASSERT_TRUE(waitFor([&] { return publisher.isConnected(); }));
    expectRetainedState(broker.port(), "23.5");

    // The broker goes and comes back empty: the publisher reconnects and sends it all again.
    broker.stop();
    ASSERT_TRUE(waitFor([&] { return !publisher.isConnected(); }));
    publisher.offerReading(-10.0625);
    ASSERT_TRUE(broker.start());
    ASSERT_TRUE(waitFor([&] { return publisher.isConnected(); }));
    expectRetainedState(broker.port(), "-10.0625");

    // A clean close says offline, to those listening and to those who come later.
    Listener live(broker.port(), kStatus);
    ASSERT_NE(live.last(kStatus), nullptr);
    publisher.stop();
    EXPECT_NE(live.last(kStatus, [](const Message& m) { return m.Payload == "offline"; }), nullptr);
    Listener late(broker.port(), kStatus);
    const Message* status = late.last(kStatus);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->Payload, "offline");
    EXPECT_TRUE(status->Retained);
}

TEST_F(MosquittoTest, CloseReturnsWhenTheBrokerHangs)
{
    Broker broker;
    ASSERT_TRUE(broker.start());
    PluginMqttConnection connection;
    QuickClock clock;
    MqttPublisher publisher(connection, clock);
    publisher.start(settingsFor(broker.port()), {}, kDevice);
    ASSERT_TRUE(waitFor([&] { return publisher.isConnected(); }));
    broker.freeze();
    QElapsedTimer timer;
    timer.start();
    publisher.stop();
    // Reaching this line is the test; the time is for the log.
    RecordProperty("close_ms", static_cast<int>(timer.elapsed()));
    broker.thaw();
}

TEST_F(MosquittoTest, LoginRefusalIsReportedOnceAndTheRightPasswordConnects)
{
    if (!QFileInfo::exists(kPasswd))
        GTEST_SKIP() << kPasswd.toStdString() << " is not installed (Debian package mosquitto)";
    QTemporaryDir dir;
    const QString passwordFile = dir.filePath("passwd");
    ASSERT_EQ(runProgram(kPasswd, {"-b", "-c", passwordFile, "meter", "right"}), 0);
    if (::geteuid() != 0)
        QFile::setPermissions(passwordFile, QFile::ReadOwner | QFile::WriteOwner);
    Broker broker(passwordFile);
    ASSERT_TRUE(broker.start());

    PluginMqttConnection connection;
    QuickClock clock;
    MqttPublisher publisher(connection, clock);
    std::vector<QString> refusals;
    QObject::connect(&publisher, &MqttPublisher::refused, [&](const QString& r) { refusals.push_back(r); });
    MqttSettings settings = settingsFor(broker.port());
    settings.User = "meter";
    publisher.start(settings, "wrong", kDevice);
    // Several attempts, one report.
    ASSERT_TRUE(waitFor([&] { return refusals.size() == 1 && publisher.stateText().contains(refusals[0]); }));
    int attempts = 0;
    QObject::connect(&publisher, &MqttPublisher::stateChanged, [&](const QString& text) {
        if (text.contains(QString::fromUtf8("подключение")))
            ++attempts;
    });
    ASSERT_TRUE(waitFor([&] { return attempts >= 3; }));
    EXPECT_EQ(refusals.size(), 1u);
    EXPECT_FALSE(publisher.isConnected());

    publisher.start(settings, "right", kDevice);
    EXPECT_TRUE(waitFor([&] { return publisher.isConnected(); }));
    EXPECT_EQ(refusals.size(), 1u);
}

TEST_F(MosquittoTest, AMessageBeyondTheBoundNeverReachesUsAndTheLinkStays)
{
    Broker broker;
    ASSERT_TRUE(broker.start());
    const QString birth = QStringLiteral("homeassistant/status");
    // Someone leaves a message of a megabyte, retained, on the topic the publisher listens to.
    PluginMqttConnection sender;
    bool senderUp = false;
    QObject::connect(&sender, &MqttConnection::connected, [&] { senderUp = true; });
    MqttConnectParams params;
    params.Host = "127.0.0.1";
    params.Port = broker.port();
    sender.open(params);
    ASSERT_TRUE(waitFor([&] { return senderUp; }));
    sender.publish(birth, QByteArray(1 << 20, 'x'), 0, true);
    {
        // Passed the broker once a plain subscriber, told no bound, would see it; the test's own
        // Listener is bounded too, so it is asked only for the small message sent after it.
        sender.publish(QStringLiteral("kp36/test/marker"), "after", 0, true);
        Listener settled(broker.port(), QStringLiteral("kp36/test/marker"));
        ASSERT_NE(settled.last(QStringLiteral("kp36/test/marker")), nullptr);
    }

    PluginMqttConnection connection;
    qsizetype largest = 0;
    QObject::connect(&connection, &MqttConnection::messageReceived,
                     [&](const QString&, const QByteArray& payload, bool) {
                         largest = std::max(largest, payload.size());
                     });
    QuickClock clock;
    MqttPublisher publisher(connection, clock);
    publisher.start(settingsFor(broker.port()), {}, kDevice);
    ASSERT_TRUE(waitFor([&] { return publisher.isConnected(); }));
    // A small live announcement after it is heard: the discovery records go out again.
    Listener listener(broker.port(), kSensorConfig);
    ASSERT_NE(listener.last(kSensorConfig), nullptr);
    const std::size_t before = listener.Messages.size();
    sender.publish(birth, "online", 0, false);
    EXPECT_TRUE(waitFor([&] { return listener.Messages.size() > before; }));
    EXPECT_TRUE(publisher.isConnected());
    EXPECT_LT(largest, qsizetype{1} << 20) << "the broker sent the large message on";
    sender.close();
}
