// Several sensors at a broker of the test's own (Debian's mosquitto): what each one's topics hold, that
// the primary's are a one-sensor program's byte for byte, and that a removed sensor leaves nothing
// retained for Home Assistant to show.
#include "TestBroker.h"
#include "WaitFor.h"

#include "core/Clock.h"
#include "core/ProgramState.h"
#include "core/SensorModels.h"
#include "mqtt/MqttPublisher.h"
#include "mqtt/MqttRules.h"
#include "mqtt/PluginMqttConnection.h"
#include "run/Publishing.h"
#include "run/ReadingOutlets.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {
const QString kBase = QStringLiteral("kp36/test");
const QString kPrimary = QStringLiteral("28FF0A1B2C3D4E5F");
const QString kSecond = QStringLiteral("10A1B2C3D4E5F6A7");
const QString kThird = QStringLiteral("22B0C1D2E3F40516");
constexpr double kFailed = 1000.0;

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

// Every retained message the broker holds, by topic, as a subscriber that comes later sees them.
std::map<QString, QByteArray> retained(int port, const QString& waitTopic, const QByteArray& waitPayload)
{
    {
        // Until the last message of interest has passed the broker, a subscriber could get some live.
        Listener settle(port, "#");
        EXPECT_NE(settle.last(waitTopic, [&](const Message& m) { return m.Payload == waitPayload; }), nullptr)
            << waitTopic.toStdString() << " never held " << waitPayload.toStdString();
    }
    Listener late(port, "#");
    // The broker queues every retained message for a subscriber as it subscribes (the status topic is
    // always among them); a message sent after that comes after them all.
    EXPECT_NE(late.last(kBase + QStringLiteral("/status")), nullptr);
    PluginMqttConnection fence;
    bool up = false;
    QObject::connect(&fence, &MqttConnection::connected, [&up] { up = true; });
    MqttConnectParams params;
    params.Host = QStringLiteral("127.0.0.1");
    params.Port = port;
    fence.open(params);
    EXPECT_TRUE(waitFor([&up] { return up; }));
    fence.publish(QStringLiteral("fence"), "passed", 0, false);
    EXPECT_NE(late.last(QStringLiteral("fence")), nullptr);
    std::map<QString, QByteArray> held;
    for (const Message& m : late.Messages)
        if (m.Retained)
            held[m.Topic] = m.Payload;
    return held;
}

class SensorTopicsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kMosquitto))
            GTEST_SKIP() << "the broker " << kMosquitto.toStdString()
                         << " is not installed (Debian package mosquitto)";
        ASSERT_TRUE(broker.start());
        state.Mqtt.Use = true;
        state.Mqtt.Host = QStringLiteral("127.0.0.1");
        state.Mqtt.Port = broker.port();
        state.Mqtt.BaseTopic = kBase;
        Sensor& primary = state.Sensors.front();
        primary.SerialNumber = kPrimary;
        primary.SensorFound = 1;
        primary.SensorType = modelOfFamily(0x28).type;
        publishing =
            std::make_unique<Publishing>(state, clock, nullptr, std::make_unique<PluginMqttConnection>());
        outlets = std::make_unique<ReadingOutlets>(state, &publishing->publisher(), nullptr);
        publishing->update();
        ASSERT_TRUE(waitFor([&] { return publishing->publisher().isConnected(); }));
    }

    static Reading reading(const QString& rom, double t, bool primary, bool alarm = false)
    {
        Reading r;
        r.sensor = rom;
        r.type = modelOfFamily(static_cast<std::uint8_t>(rom.left(2).toUInt(nullptr, 16))).type;
        r.name = *modelOf(r.type).name + QStringLiteral(" …") + rom.right(4);
        r.primary = primary;
        r.t = t;
        r.watched = true;
        r.low = 10.0;
        r.high = 30.0;
        r.periodDue = true;
        if (t != kFailed)
            r.meaning.alarm = alarm;
        return r;
    }

    Broker broker;
    QuickClock clock;
    ProgramState state;
    std::unique_ptr<Publishing> publishing;
    std::unique_ptr<ReadingOutlets> outlets;
};

QString topic(const QString& rom, const char* what)
{
    return kBase + u'/' + rom.toLower() + u'/' + QLatin1String(what);
}
QString sensorConfig(const QString& rom)
{
    return QStringLiteral("homeassistant/sensor/kp36_") + rom.toLower() + QStringLiteral("/config");
}
QString alarmConfig(const QString& rom)
{
    return QStringLiteral("homeassistant/binary_sensor/kp36_") + rom.toLower() +
           QStringLiteral("_alarm/config");
}
} // namespace

TEST_F(SensorTopicsTest, EachSensorHasItsOwnTopicsAndDeviceAndThePrimarysAreAsIfAlone)
{
    // The primary alone first: what the broker holds then is the one-sensor program's.
    outlets->takeReading(reading(kPrimary, 23.5, true));
    const std::map<QString, QByteArray> alone =
        retained(broker.port(), topic(kPrimary, "temperature"), "23.5");
    ASSERT_EQ(alone.size(), 6u);

    // Two more sensors, each with a value of its own; the third fails.
    outlets->takeReading(reading(kSecond, -10.0625, false, true));
    outlets->takeReading(reading(kThird, kFailed, false));
    const std::map<QString, QByteArray> all =
        retained(broker.port(), topic(kSecond, "temperature"), "-10.0625");

    // The primary's topics hold byte for byte what they held alone.
    for (const auto& [t, payload] : alone) {
        ASSERT_TRUE(all.count(t)) << t.toStdString();
        EXPECT_EQ(all.at(t), payload) << t.toStdString();
    }
    struct Want
    {
        QString topic;
        QByteArray payload; // "{json}": a discovery record, checked below
    };
    const Want wants[] = {
        {kBase + QStringLiteral("/status"), "online"},
        {topic(kPrimary, "status"), "online"},
        {topic(kPrimary, "temperature"), "23.5"},
        {topic(kPrimary, "alarm"), "OFF"},
        {sensorConfig(kPrimary), "{json}"},
        {alarmConfig(kPrimary), "{json}"},
        {topic(kSecond, "status"), "online"},
        {topic(kSecond, "temperature"), "-10.0625"},
        {topic(kSecond, "alarm"), "ON"},
        {sensorConfig(kSecond), "{json}"},
        {alarmConfig(kSecond), "{json}"},
        // A failed sensor: offline, no number; its records are there, so Home Assistant shows it
        // unavailable rather than not at all.
        {topic(kThird, "status"), "offline"},
        {sensorConfig(kThird), "{json}"},
        {alarmConfig(kThird), "{json}"},
    };
    std::map<QString, QByteArray> wanted;
    for (const Want& w : wants)
        wanted[w.topic] = w.payload;
    for (const auto& [t, payload] : all) {
        SCOPED_TRACE(t.toStdString());
        ASSERT_TRUE(wanted.count(t)) << "not expected: " << payload.toStdString();
        if (wanted.at(t) != "{json}") {
            EXPECT_EQ(payload, wanted.at(t));
        }
    }
    EXPECT_EQ(all.size(), wanted.size());

    // The primary's device stands for the computer; each other sensor's is its own, linked to it, and
    // present only while the program and that sensor both say so.
    const QString hub = QStringLiteral("kp36_") + kPrimary.toLower();
    const QJsonObject primaryRecord = QJsonDocument::fromJson(all.at(sensorConfig(kPrimary))).object();
    EXPECT_EQ(primaryRecord["device"]["name"].toString(),
              QStringLiteral("KP36 ") + QSysInfo::machineHostName());
    EXPECT_FALSE(primaryRecord["device"].toObject().contains("via_device"));
    for (const QString& rom : {kSecond, kThird}) {
        SCOPED_TRACE(rom.toStdString());
        for (const QString& config : {sensorConfig(rom), alarmConfig(rom)}) {
            const QJsonObject record = QJsonDocument::fromJson(all.at(config)).object();
            const QJsonObject device = record["device"].toObject();
            EXPECT_EQ(device["identifiers"].toArray(), QJsonArray{QStringLiteral("kp36_") + rom.toLower()});
            EXPECT_EQ(device["via_device"].toString(), hub);
            EXPECT_EQ(device["name"].toString(), reading(rom, 0, false).name);
            EXPECT_EQ(device["serial_number"].toString(), rom);
            EXPECT_EQ(record["availability"].toArray(),
                      (QJsonArray{QJsonObject{{"topic", kBase + QStringLiteral("/status")}},
                                  QJsonObject{{"topic", topic(rom, "status")}}}));
            EXPECT_EQ(record["availability_mode"].toString(), QStringLiteral("all"));
            EXPECT_EQ(record["state_topic"].toString(),
                      topic(rom, config == sensorConfig(rom) ? "temperature" : "alarm"));
        }
    }

    // The run ends: every sensor is said to be offline; their records stay.
    outlets->runEnded();
    const std::map<QString, QByteArray> ended = retained(broker.port(), topic(kSecond, "status"), "offline");
    for (const QString& rom : {kPrimary, kSecond, kThird})
        EXPECT_EQ(ended.at(topic(rom, "status")), "offline") << rom.toStdString();
    EXPECT_EQ(ended.count(sensorConfig(kSecond)), 1u);
}

TEST_F(SensorTopicsTest, ARemovedSensorLeavesNothingRetained)
{
    outlets->takeReading(reading(kPrimary, 23.5, true));
    outlets->takeReading(reading(kSecond, 21.0, false, true));
    outlets->takeReading(reading(kThird, 22.5, false));
    const std::map<QString, QByteArray> before =
        retained(broker.port(), topic(kThird, "temperature"), "22.5");
    ASSERT_EQ(before.count(sensorConfig(kSecond)), 1u);

    // On the user-interface thread, between cycles. Each of its five topics is emptied.
    Listener live(broker.port(), "#");
    // Subscribed once the retained messages come.
    ASSERT_NE(live.last(kBase + QStringLiteral("/status")), nullptr);
    outlets->sensorRemoved(kSecond);
    for (const QString& t : {sensorConfig(kSecond), alarmConfig(kSecond), topic(kSecond, "status"),
                             topic(kSecond, "temperature"), topic(kSecond, "alarm")})
        EXPECT_NE(live.last(t, [](const Message& m) { return m.Payload.isEmpty(); }), nullptr)
            << t.toStdString();
    const std::map<QString, QByteArray> after = retained(broker.port(), topic(kThird, "temperature"), "22.5");
    for (const auto& [t, payload] : after)
        EXPECT_FALSE(t.contains(kSecond.toLower())) << t.toStdString() << "=" << payload.toStdString();
    // The others are as they were.
    for (const auto& [t, payload] : before)
        if (!t.contains(kSecond.toLower())) {
            EXPECT_EQ(after.count(t) ? after.at(t) : "<gone>", payload) << t.toStdString();
        }
    // The primary is never removed: its records are the computer's device.
    outlets->sensorRemoved(kPrimary);
    const std::map<QString, QByteArray> kept =
        retained(broker.port(), topic(kPrimary, "temperature"), "23.5");
    EXPECT_EQ(kept.count(sensorConfig(kPrimary)), 1u);

    // Readings of it after the removal (the sensor put back) bring it back.
    outlets->takeReading(reading(kSecond, 20.5, false));
    const std::map<QString, QByteArray> back = retained(broker.port(), topic(kSecond, "temperature"), "20.5");
    EXPECT_EQ(back.count(sensorConfig(kSecond)), 1u);
    EXPECT_EQ(back.count(topic(kSecond, "alarm")), 1u);
}
