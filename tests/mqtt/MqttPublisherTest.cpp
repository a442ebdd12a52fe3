#include "mqtt/MqttPublisher.h"
#include "FakeMqttConnection.h"
#include "ManualClock.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {
const QString kBase = QStringLiteral("kp36/lab");
const QString kStatus = QStringLiteral("kp36/lab/status");
const QString kSensorStatus = QStringLiteral("kp36/lab/28ff0a1b2c3d4e5f/status");
const QString kTemperature = QStringLiteral("kp36/lab/28ff0a1b2c3d4e5f/temperature");
const QString kAlarm = QStringLiteral("kp36/lab/28ff0a1b2c3d4e5f/alarm");
const QString kSensorConfig = QStringLiteral("homeassistant/sensor/kp36_28ff0a1b2c3d4e5f/config");
const QString kAlarmConfig = QStringLiteral("homeassistant/binary_sensor/kp36_28ff0a1b2c3d4e5f_alarm/config");
const QString kHaStatus = QStringLiteral("homeassistant/status");

QString line(const QString& topic, const char* payload)
{
    return topic + u'=' + QString::fromUtf8(payload);
}

class MqttPublisherTest : public testing::Test
{
protected:
    MqttPublisherTest() : publisher(connection, clock, [this] { return random; }) {}

    void start(const QString& serial = QStringLiteral("28FF0A1B2C3D4E5F"))
    {
        MqttSettings s;
        s.Use = true;
        s.Host = "broker.lan";
        s.BaseTopic = kBase;
        publisher.start(s, "secret", MqttDevice{serial, "DS18B20", "5.10", 750});
    }
    // Delivers the hand-overs queued for the publisher's thread.
    static void deliver() { QCoreApplication::sendPostedEvents(); }
    void offer(double t)
    {
        publisher.offerReading(t);
        deliver();
    }
    // What was published since the last take, left in place.
    QStringList sent()
    {
        QStringList lines;
        for (const FakeMqttConnection::Sent& s : connection.Published)
            lines << s.Topic + u'=' + QString::fromUtf8(s.Payload);
        return lines;
    }
    // Topics only, for the bursts whose payloads other tests check.
    static QStringList topicsOf(const QStringList& lines)
    {
        QStringList topics;
        for (const QString& l : lines)
            topics << l.section(u'=', 0, 0);
        return topics;
    }

    FakeMqttConnection connection;
    ManualClock clock;
    double random = 0.0;
    MqttPublisher publisher;
};
} // namespace

TEST_F(MqttPublisherTest, OffPublishesNothing)
{
    publisher.start(MqttSettings{}, {}, MqttDevice{"28FF0A1B2C3D4E5F", "DS18B20", "5.10", 750});
    offer(23.5);
    EXPECT_EQ(connection.Opens, 0);
    EXPECT_TRUE(connection.Published.empty());
    EXPECT_FALSE(publisher.stateText().isEmpty());
}

TEST_F(MqttPublisherTest, ConnectParams)
{
    start();
    ASSERT_EQ(connection.Opens, 1);
    const MqttConnectParams& p = connection.LastParams;
    EXPECT_EQ(p.Host, "broker.lan");
    EXPECT_EQ(p.Port, 1883);
    EXPECT_EQ(p.Password, "secret");
    // The broker says offline for the program when the link dies without a goodbye.
    EXPECT_EQ(p.WillTopic, kStatus);
    EXPECT_EQ(p.WillPayload, "offline");
    EXPECT_TRUE(publisher.stateText().contains("broker.lan:1883"));
}

TEST_F(MqttPublisherTest, ConnectSendsPresenceAndDiscoveryRetained)
{
    start();
    connection.accept();
    EXPECT_TRUE(publisher.isConnected());
    // No reading yet in this run: the sensor is offline, said before the program's online, so what a
    // run that was killed left there (an alarm ON, say) never shows as current.
    ASSERT_EQ(topicsOf(sent()), (QStringList{kSensorStatus, kStatus, kSensorConfig, kAlarmConfig}));
    EXPECT_EQ(connection.Published[0].Payload, "offline");
    EXPECT_EQ(connection.Published[1].Payload, "online");
    for (const FakeMqttConnection::Sent& s : connection.Published) {
        EXPECT_TRUE(s.Retain) << s.Topic.toStdString();
        EXPECT_EQ(s.Qos, 0) << s.Topic.toStdString();
    }
    // To hear when the home automation server comes back.
    EXPECT_EQ(connection.Subscribed, QStringList{kHaStatus});
}

TEST_F(MqttPublisherTest, Readings)
{
    start();
    connection.accept();
    connection.takeSent();
    struct Step
    {
        double reading;
        QStringList sent;
    };
    const Step steps[] = {
        // The first reading says the sensor is there, then gives the number.
        {23.5, {line(kSensorStatus, "online"), line(kTemperature, "23.5")}},
        {-10.0625, {line(kTemperature, "-10.0625")}},
        // A failed reading is no number: the sensor goes offline, once.
        {1000.0, {line(kSensorStatus, "offline")}},
        {1000.0, {}},
        // Readings come back: online again, then the number.
        {22.0, {line(kSensorStatus, "online"), line(kTemperature, "22.0")}},
    };
    for (const Step& s : steps) {
        offer(s.reading);
        EXPECT_EQ(connection.takeSent(), s.sent) << s.reading;
    }
    for (const FakeMqttConnection::Sent& s : connection.Published)
        EXPECT_TRUE(s.Retain);
}

TEST_F(MqttPublisherTest, Alarm)
{
    start();
    connection.accept();
    connection.takeSent();
    publisher.offerAlarm(true);
    deliver();
    EXPECT_EQ(connection.takeSent(), QStringList{line(kAlarm, "ON")});
    // No change, nothing sent.
    publisher.offerAlarm(true);
    deliver();
    EXPECT_TRUE(connection.takeSent().isEmpty());
    publisher.offerAlarm(false);
    deliver();
    EXPECT_EQ(connection.takeSent(), QStringList{line(kAlarm, "OFF")});
}

TEST_F(MqttPublisherTest, DropsWhileDisconnectedAndResendsOnConnect)
{
    start();
    // Not yet connected: nothing goes out, only the latest value is kept.
    offer(20.0);
    offer(21.0);
    publisher.offerAlarm(true);
    deliver();
    EXPECT_TRUE(connection.Published.empty());
    connection.accept();
    EXPECT_EQ(topicsOf(sent()),
              (QStringList{kStatus, kSensorConfig, kAlarmConfig, kSensorStatus, kTemperature, kAlarm}));
    EXPECT_EQ(connection.takeSent().mid(3),
              (QStringList{line(kSensorStatus, "online"), line(kTemperature, "21.0"), line(kAlarm, "ON")}));

    // The link drops: readings in the meantime go nowhere, and no backlog follows the reconnect.
    connection.lose();
    EXPECT_FALSE(publisher.isConnected());
    EXPECT_EQ(connection.Closes, 1);
    offer(22.0);
    offer(1000.0);
    offer(23.0);
    EXPECT_TRUE(connection.Published.empty());
    ASSERT_TRUE(clock.fire());
    EXPECT_EQ(connection.Opens, 2);
    connection.accept();
    EXPECT_EQ(topicsOf(sent()),
              (QStringList{kStatus, kSensorConfig, kAlarmConfig, kSensorStatus, kTemperature, kAlarm}));
    EXPECT_TRUE(connection.takeSent().contains(line(kTemperature, "23.0")));
}

TEST_F(MqttPublisherTest, ResendsDiscoveryWhenHomeAutomationComesBackAtMostOncePerGap)
{
    start();
    connection.accept();
    connection.takeSent();
    clock.Delays.clear();
    random = 0.5;
    const QStringList records{kSensorConfig, kAlarmConfig};
    // What asks for nothing: its going away, an old retained announcement, another topic.
    connection.deliver(kHaStatus, "offline");
    emit connection.messageReceived(kHaStatus, "online", true);
    connection.deliver("other/status", "online");
    EXPECT_TRUE(clock.Delays.empty());

    // Its restart, announced 20 000 times: the records go out once, after the random delay.
    for (int i = 0; i < 20000; ++i)
        connection.deliver(kHaStatus, "online");
    EXPECT_TRUE(connection.Published.empty()) << "not at once";
    EXPECT_EQ(clock.Delays, std::vector<int>{MqttRules::discoveryDelayMs(0.5)});
    ASSERT_TRUE(clock.fire());
    EXPECT_EQ(topicsOf(connection.takeSent()), records);
    // Within the gap that follows, more announcements only note that one more sending is wanted.
    EXPECT_EQ(clock.Delays.back(), MqttRules::kDiscoveryGapMs);
    for (int i = 0; i < 20000; ++i)
        connection.deliver(kHaStatus, "online");
    ASSERT_TRUE(clock.fire());
    EXPECT_TRUE(connection.Published.empty());
    ASSERT_TRUE(clock.fire());
    EXPECT_EQ(topicsOf(connection.takeSent()), records);
    // A quiet gap ends the round; the next announcement starts a new one.
    ASSERT_TRUE(clock.fire());
    EXPECT_FALSE(clock.fire());
    connection.deliver(kHaStatus, "online");
    ASSERT_TRUE(clock.fire());
    EXPECT_EQ(topicsOf(connection.takeSent()), records);
}

TEST_F(MqttPublisherTest, TheBirthTopicIsASettingOfItsOwn)
{
    MqttSettings s;
    s.Use = true;
    s.Host = "broker.lan";
    s.BaseTopic = kBase;
    s.DiscoveryPrefix = "ha";
    s.BirthTopic = "hass/status";
    publisher.start(s, {}, MqttDevice{"28FF0A1B2C3D4E5F", "DS18B20", "5.10", 750});
    connection.accept();
    connection.takeSent();
    EXPECT_EQ(connection.Subscribed, QStringList{"hass/status"});
    // The prefix's status topic is nobody's birth topic here.
    connection.deliver("ha/status", "online");
    EXPECT_FALSE(clock.fire());
    connection.deliver("hass/status", "online");
    ASSERT_TRUE(clock.fire());
    EXPECT_EQ(topicsOf(connection.takeSent()),
              (QStringList{"ha/sensor/kp36_28ff0a1b2c3d4e5f/config",
                           "ha/binary_sensor/kp36_28ff0a1b2c3d4e5f_alarm/config"}));
}

TEST_F(MqttPublisherTest, AStopOfMeasuringSaysOfflineAndNeverClearsTheAlarm)
{
    start();
    connection.accept();
    offer(35.5);
    publisher.offerAlarm(true);
    deliver();
    connection.takeSent();
    struct Step
    {
        const char* what;
        std::function<void()> act;
        QStringList sent;
    };
    const Step steps[] = {
        // F9, or the stop after a full disk: the sensor goes offline, the alarm stays as it was.
        {"stop", [&] { publisher.offerRunEnded(); }, {line(kSensorStatus, "offline")}},
        // A reading offered just before the stop belongs to the run that ended.
        {"reading, then stop",
         [&] {
             publisher.offerReading(36.0);
             publisher.offerRunEnded();
         },
         {line(kSensorStatus, "offline")}},
        // The next run's first reading brings the sensor back, and the run says the alarm anew.
        {"next run",
         [&] {
             publisher.offerReading(20.0);
             publisher.offerAlarm(false);
         },
         {line(kSensorStatus, "online"), line(kTemperature, "20.0"), line(kAlarm, "OFF")}},
    };
    for (const Step& step : steps) {
        step.act();
        deliver();
        EXPECT_EQ(connection.takeSent(), step.sent) << step.what;
    }
    // Stopped while the link is down: the next connect says offline before online.
    connection.lose();
    publisher.offerRunEnded();
    deliver();
    ASSERT_TRUE(clock.fire());
    connection.accept();
    EXPECT_EQ(connection.takeSent().mid(0, 2),
              (QStringList{line(kSensorStatus, "offline"), line(kStatus, "online")}));
}

TEST_F(MqttPublisherTest, DemonstrationModePublishesNoSensor)
{
    start(QString());
    connection.accept();
    offer(23.5);
    publisher.offerAlarm(true);
    deliver();
    connection.deliver(kHaStatus, "online");
    // Only the program's presence.
    EXPECT_EQ(connection.takeSent(), QStringList{line(kStatus, "online")});
    EXPECT_TRUE(connection.Subscribed.isEmpty());
}

TEST_F(MqttPublisherTest, StopSaysOfflineThenCloses)
{
    start();
    connection.accept();
    connection.takeSent();
    publisher.stop();
    EXPECT_EQ(connection.takeSent(), QStringList{line(kStatus, "offline")});
    EXPECT_EQ(connection.Closes, 1);
    // Nothing more after the stop, and no retry pending.
    offer(23.5);
    EXPECT_TRUE(connection.Published.empty());
    EXPECT_FALSE(clock.fire());
}

TEST_F(MqttPublisherTest, StopWhileWaitingCancelsTheRetry)
{
    start();
    connection.lose();
    publisher.stop();
    // The retry was asked for, but it no longer connects.
    EXPECT_TRUE(clock.fire());
    EXPECT_EQ(connection.Opens, 1);
    EXPECT_TRUE(connection.Published.empty());
}

TEST_F(MqttPublisherTest, BackoffDoublesAndResetsOnConnect)
{
    start();
    for (int i = 0; i < 8; ++i) {
        connection.lose();
        ASSERT_TRUE(clock.fire());
    }
    EXPECT_EQ(clock.Delays, (std::vector<int>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000}));
    EXPECT_EQ(connection.Opens, 9);
    // A connect starts the series again; the jitter comes from the random source.
    connection.accept();
    clock.Delays.clear();
    random = 0.5;
    connection.lose();
    EXPECT_EQ(clock.Delays, std::vector<int>{900});
    EXPECT_TRUE(publisher.stateText().contains(QString::fromUtf8("1 с")));
}

TEST_F(MqttPublisherTest, RefusalIsReportedOnce)
{
    int refusals = 0;
    QObject::connect(&publisher, &MqttPublisher::refused, [&] { ++refusals; });
    start();
    connection.refuse("bad password");
    ASSERT_TRUE(clock.fire());
    connection.refuse("bad password");
    ASSERT_TRUE(clock.fire());
    EXPECT_EQ(refusals, 1);
    // It goes on trying, and the status bar keeps saying why it fails.
    EXPECT_EQ(connection.Opens, 3);
    connection.refuse("bad password");
    EXPECT_TRUE(publisher.stateText().contains("bad password"));
    // Once it has connected, a new refusal is news again.
    ASSERT_TRUE(clock.fire());
    connection.accept();
    connection.lose();
    ASSERT_TRUE(clock.fire());
    connection.refuse("bad password");
    EXPECT_EQ(refusals, 2);
}

TEST_F(MqttPublisherTest, TheStatusSaysWhyAndTheNoteFollowsARefusal)
{
    std::vector<QString> refusals;
    QObject::connect(&publisher, &MqttPublisher::refused, [&](const QString& r) { refusals.push_back(r); });
    MqttSettings s;
    s.Use = true;
    s.Host = "broker.lan";
    publisher.start(s, {}, MqttDevice{"28FF0A1B2C3D4E5F", "DS18B20", "5.10", 750}, "no password kept");
    // A loss names its reason beside the wait.
    connection.lose();
    EXPECT_TRUE(publisher.stateText().contains("Connection refused")) << publisher.stateText().toStdString();
    ASSERT_TRUE(clock.fire());
    // A refusal is the broker's reason and the note, on the status bar and in the one report.
    connection.refuse("not authorised");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "not authorised. no password kept");
    EXPECT_TRUE(publisher.stateText().endsWith(refusals[0])) << publisher.stateText().toStdString();
}

TEST_F(MqttPublisherTest, HandOverFromAnotherThread)
{
    start();
    connection.accept();
    connection.takeSent();
    // The measuring thread offers while this thread serves its events; nothing waits on the other.
    constexpr int kReadings = 2000;
    std::thread measuring([this] {
        for (int i = 1; i <= kReadings; ++i)
            publisher.offerReading(i / 16.0);
    });
    QStringList last;
    EXPECT_TRUE(waitFor([&] {
        const QStringList lines = connection.takeSent();
        if (!lines.isEmpty())
            last = lines;
        return !last.isEmpty() && last.back() == line(kTemperature, "125.0");
    }));
    measuring.join();
}

namespace {
const MqttSensor kOther{QStringLiteral("10A1B2C3D4E5F6A7"), QStringLiteral("DS18S20"),
                        QStringLiteral("DS18S20 …F6A7")};
const QString kOtherStatus = QStringLiteral("kp36/lab/10a1b2c3d4e5f6a7/status");
const QString kOtherTemperature = QStringLiteral("kp36/lab/10a1b2c3d4e5f6a7/temperature");
const QString kOtherAlarm = QStringLiteral("kp36/lab/10a1b2c3d4e5f6a7/alarm");
const QString kOtherAttributes = QStringLiteral("kp36/lab/10a1b2c3d4e5f6a7/attributes");
const QString kOtherConfig = QStringLiteral("homeassistant/sensor/kp36_10a1b2c3d4e5f6a7/config");
const QString kOtherAlarmConfig =
    QStringLiteral("homeassistant/binary_sensor/kp36_10a1b2c3d4e5f6a7_alarm/config");
} // namespace

// Another sensor, step by step: its records at its first reading, again when it is renamed, its own
// availability, all of it again on a connect after the primary's, and its records emptied once removed,
// also when the link was down at the removal.
TEST_F(MqttPublisherTest, AnotherSensorsTopicsFollowItsReadingsNameAndRemoval)
{
    start();
    connection.accept();
    connection.takeSent();
    MqttSensor renamed = kOther;
    renamed.Name = QStringLiteral("Теплица");
    struct Step
    {
        const char* what;
        std::function<void()> act;
        QStringList topics; // sent, in order
    };
    const Step steps[] = {
        {"first reading",
         [&] { publisher.offerReading(kOther, 21.5); },
         {kOtherConfig, kOtherAlarmConfig, kOtherStatus, kOtherTemperature}},
        {"a reading", [&] { publisher.offerReading(kOther, 21.0); }, {kOtherTemperature}},
        {"its alarm", [&] { publisher.offerAlarm(kOther, true); }, {kOtherAlarm}},
        {"the primary's reading touches none of its topics",
         [&] { publisher.offerReading(30.0); },
         {kSensorStatus, kTemperature}},
        {"it fails: offline, no number", [&] { publisher.offerReading(kOther, 1000.0); }, {kOtherStatus}},
        {"renamed",
         [&] { publisher.offerReading(renamed, 20.0); },
         {kOtherConfig, kOtherAlarmConfig, kOtherStatus, kOtherTemperature}},
        {"a connect: the primary's records first, then its own",
         [&] {
             connection.lose();
             clock.fire();
             connection.accept();
         },
         {kStatus, kSensorConfig, kAlarmConfig, kSensorStatus, kTemperature, kOtherConfig, kOtherAlarmConfig,
          kOtherStatus, kOtherTemperature, kOtherAlarm}},
        {"removed while the link is down",
         [&] {
             connection.lose();
             publisher.offerSensorRemoved(kOther.SerialNumber);
             deliver();
         },
         {}},
        {"emptied at the next connect, before the records",
         [&] {
             clock.fire();
             connection.accept();
         },
         {kStatus, kOtherConfig, kOtherAlarmConfig, kOtherTemperature, kOtherAlarm, kOtherStatus,
          kOtherAttributes, kSensorConfig, kAlarmConfig, kSensorStatus, kTemperature}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        deliver();
        EXPECT_EQ(topicsOf(connection.takeSent()), s.topics);
    }
    // Emptied means empty and retained, so the broker keeps nothing of it.
    start();
    connection.accept();
    publisher.offerReading(kOther, 21.5);
    deliver();
    connection.takeSent();
    publisher.offerSensorRemoved(kOther.SerialNumber);
    deliver();
    ASSERT_EQ(connection.Published.size(), 6u); // a calibrated probe's attributes too
    for (const FakeMqttConnection::Sent& s : connection.Published) {
        EXPECT_TRUE(s.Payload.isEmpty()) << s.Topic.toStdString();
        EXPECT_TRUE(s.Retain) << s.Topic.toStdString();
    }
}

// However many sensors a bus reports, the publishing keeps to its bound, and only ROM codes become topics.
TEST_F(MqttPublisherTest, SensorsPastTheBoundAndNamesThatAreNoROMCodeAreLeftOut)
{
    start();
    connection.accept();
    connection.takeSent();
    for (int i = 0; i < MqttRules::kMaxSensors + 10; ++i)
        publisher.offerReading({QStringLiteral("28%1").arg(i, 14, 16, QLatin1Char('0')).toUpper(), "DS18B20",
                                QStringLiteral("n%1").arg(i)},
                               20.0);
    for (const char* bad : {"kp36/#", "28FF0A1B2C3D4E5+", "", "28FF0A1B2C3D4E5F00"})
        publisher.offerReading({QString::fromLatin1(bad), "DS18B20", "bad"}, 20.0);
    deliver();
    QSet<QString> configs;
    for (const QString& t : topicsOf(connection.takeSent()))
        if (t.endsWith("/config"))
            configs << t;
    // The primary counts among them.
    EXPECT_EQ(configs.size(), 2 * (MqttRules::kMaxSensors - 1));
    for (const QString& t : configs)
        EXPECT_TRUE(t.startsWith("homeassistant/sensor/kp36_28") ||
                    t.startsWith("homeassistant/binary_sensor/kp36_28"))
            << t.toStdString();
}

TEST_F(MqttPublisherTest, ACalibratedProbesRawReadingGoesOutAsTheTemperaturesAttribute)
{
    const QString attributes = QStringLiteral("kp36/lab/28ff0a1b2c3d4e5f/attributes");
    start();
    connection.accept();
    connection.takeSent();
    const auto offerRaw = [&](double t, std::optional<double> raw) {
        publisher.offerReading(t, raw);
        deliver();
        return connection.takeSent();
    };
    // Without a calibration nothing is new; with one the record names the attributes topic (sent again),
    // the raw value goes first and the corrected one is the state.
    EXPECT_EQ(offerRaw(23.5, std::nullopt),
              (QStringList{line(kSensorStatus, "online"), line(kTemperature, "23.5")}));
    QStringList calibrated = offerRaw(23.2, 23.5);
    ASSERT_EQ(calibrated.size(), 4);
    EXPECT_EQ(topicsOf(calibrated.mid(0, 2)), (QStringList{kSensorConfig, kAlarmConfig}));
    EXPECT_TRUE(calibrated[0].contains(
        QStringLiteral("\"json_attributes_topic\":\"kp36/lab/28ff0a1b2c3d4e5f/attributes\"")));
    EXPECT_EQ(calibrated.mid(2),
              (QStringList{line(attributes, "{\"raw\":23.5}"), line(kTemperature, "23.2")}));
    EXPECT_EQ(offerRaw(23.3, 23.5625),
              (QStringList{line(attributes, "{\"raw\":23.5625}"), line(kTemperature, "23.3")}));
    // A failure tells nothing of the calibration: the records stay.
    EXPECT_EQ(offerRaw(1000.0, 1000.0), (QStringList{line(kSensorStatus, "offline")}));
    // The calibration removed: the records without the topic, its retained attributes emptied once.
    const QStringList removed = offerRaw(23.5, std::nullopt);
    ASSERT_EQ(removed.size(), 5);
    EXPECT_FALSE(removed[0].contains(QStringLiteral("json_attributes_topic")));
    EXPECT_EQ(removed.mid(2),
              (QStringList{line(kSensorStatus, "online"), line(attributes, ""), line(kTemperature, "23.5")}));
    EXPECT_EQ(offerRaw(23.6, std::nullopt), (QStringList{line(kTemperature, "23.6")}));
}
