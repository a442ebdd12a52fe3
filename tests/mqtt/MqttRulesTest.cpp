#include "mqtt/MqttRules.h"
#include "core/MqttSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

using namespace MqttRules;

namespace {
// The other settings keep their defaults, so discovery topics made from these start with
// "homeassistant".
MqttSettings settingsWithBase(const QString& base)
{
    MqttSettings s;
    s.BaseTopic = base;
    return s;
}

const MqttDevice kDevice{QStringLiteral("28FF0A1B2C3D4E5F"), QStringLiteral("DS18B20"),
                         QStringLiteral("5.10"), 750, QStringLiteral("lab-pc")};

// Uses EXPECT because a fatal gtest assertion cannot stand in a function that returns a value.
// Malformed JSON gives an empty object, so the caller's own checks then fail too.
QJsonObject parse(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return doc.object();
}
} // namespace

TEST(MqttSettings, Defaults)
{
    const MqttSettings s;
    EXPECT_FALSE(s.Use);
    EXPECT_EQ(s.Port, 1883);
    EXPECT_FALSE(s.TLS);
    EXPECT_EQ(s.DiscoveryPrefix, "homeassistant");
    EXPECT_EQ(s.BirthTopic, "homeassistant/status");
    EXPECT_TRUE(s.BaseTopic.startsWith("kp36/"));
    EXPECT_EQ(MqttSettings::defaultPort(false), 1883);
    EXPECT_EQ(MqttSettings::defaultPort(true), 8883);
}

TEST(MqttSettings, BaseTopicFromHostName)
{
    struct Case
    {
        const char* host;
        const char* base;
    };
    // The count goes by character, not by byte: the five Cyrillic letters in the fourth case are
    // ten bytes in UTF-8 but give five '_', and the digit stays.
    const Case cases[] = {
        // Letters, digits, '_' and '-' stay.
        {"lab-pc_2", "kp36/lab-pc_2"},
        // Dots, spaces and the topic wildcards and separator are one level's trouble: each becomes '_'.
        {"lab.example.org", "kp36/lab_example_org"},
        {"a b+c#d/e", "kp36/a_b_c_d_e"},
        // Letters outside ASCII too, one '_' per character.
        {"стенд1", "kp36/_____1"},
        // No host name still gives a level.
        {"", "kp36/_"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MqttSettings::defaultBaseTopic(QString::fromUtf8(c.host)), c.base) << c.host;
}

TEST(MqttRules, Topics)
{
    MqttSettings s = settingsWithBase("kp36/lab");
    s.DiscoveryPrefix = "ha";
    const Topics t = topics(s, "28FF0A1B2C3D4E5F");
    // The serial number goes in lower case.
    EXPECT_EQ(t.Status, "kp36/lab/status");
    EXPECT_EQ(t.SensorStatus, "kp36/lab/28ff0a1b2c3d4e5f/status");
    EXPECT_EQ(t.Temperature, "kp36/lab/28ff0a1b2c3d4e5f/temperature");
    EXPECT_EQ(t.Alarm, "kp36/lab/28ff0a1b2c3d4e5f/alarm");
    EXPECT_EQ(t.SensorConfig, "ha/sensor/kp36_28ff0a1b2c3d4e5f/config");
    EXPECT_EQ(t.AlarmConfig, "ha/binary_sensor/kp36_28ff0a1b2c3d4e5f_alarm/config");
    // The birth topic is a setting of its own, whatever the prefix.
    EXPECT_EQ(t.HaStatus, "homeassistant/status");
    s.BirthTopic = "hass/status";
    EXPECT_EQ(topics(s, "28FF0A1B2C3D4E5F").HaStatus, "hass/status");
}

TEST(MqttRules, AlarmPayload)
{
    // The same words must stand as payload_on and payload_off in the alarm's discovery record, or
    // the server could not read the state.
    EXPECT_EQ(alarmPayload(true), "ON");
    EXPECT_EQ(alarmPayload(false), "OFF");
}

TEST(MqttRules, SensorDiscovery)
{
    const MqttSettings s = settingsWithBase("kp36/lab");
    const QJsonObject r = parse(sensorDiscovery(s, kDevice));
    EXPECT_EQ(r["device_class"].toString(), "temperature");
    EXPECT_EQ(r["state_class"].toString(), "measurement");
    EXPECT_EQ(r["unit_of_measurement"].toString(), QString::fromUtf8("°C"));
    EXPECT_EQ(r["state_topic"].toString(), "kp36/lab/28ff0a1b2c3d4e5f/temperature");
    EXPECT_EQ(r["unique_id"].toString(), "kp36_28ff0a1b2c3d4e5f");
    EXPECT_FALSE(r["name"].toString().isEmpty());
    // Three periods of 750 ms, in whole seconds.
    EXPECT_EQ(r["expire_after"].toInt(), 3);
    // Both presence topics, and both must say online.
    const QJsonArray availability = r["availability"].toArray();
    ASSERT_EQ(availability.size(), 2);
    EXPECT_EQ(availability[0].toObject()["topic"].toString(), "kp36/lab/status");
    EXPECT_EQ(availability[1].toObject()["topic"].toString(), "kp36/lab/28ff0a1b2c3d4e5f/status");
    EXPECT_EQ(r["availability_mode"].toString(), "all");
    const QJsonObject device = r["device"].toObject();
    EXPECT_EQ(device["identifiers"].toArray(), QJsonArray{"kp36_28ff0a1b2c3d4e5f"});
    EXPECT_EQ(device["name"].toString(), "KP36 lab-pc");
    EXPECT_EQ(device["model"].toString(), "DS18B20");
    EXPECT_EQ(device["serial_number"].toString(), "28FF0A1B2C3D4E5F");
    EXPECT_EQ(device["sw_version"].toString(), "5.10");
    const QJsonObject origin = r["origin"].toObject();
    EXPECT_EQ(origin["name"].toString(), "KP36");
    EXPECT_EQ(origin["sw_version"].toString(), "5.10");
}

TEST(MqttRules, AlarmDiscovery)
{
    const MqttSettings s = settingsWithBase("kp36/lab");
    const QJsonObject r = parse(alarmDiscovery(s, kDevice));
    EXPECT_EQ(r["state_topic"].toString(), "kp36/lab/28ff0a1b2c3d4e5f/alarm");
    // The suffix keeps this id apart from the temperature's, which is the same without it; two
    // entities must not share a unique_id.
    EXPECT_EQ(r["unique_id"].toString(), "kp36_28ff0a1b2c3d4e5f_alarm");
    EXPECT_EQ(r["payload_on"].toString(), "ON");
    EXPECT_EQ(r["payload_off"].toString(), "OFF");
    EXPECT_EQ(r["availability"].toArray().size(), 2);
    EXPECT_EQ(r["availability_mode"].toString(), "all");
    // The same device as the temperature, so both show under one.
    EXPECT_EQ(r["device"].toObject(), parse(sensorDiscovery(s, kDevice))["device"].toObject());
}

TEST(MqttRules, TheDeviceIsNamedAfterTheHostAndKeepsItsIds)
{
    MqttDevice other = kDevice;
    other.HostName = "other.lan";
    const MqttSettings s = settingsWithBase("kp36/lab");
    const QJsonObject here = parse(sensorDiscovery(s, kDevice));
    const QJsonObject there = parse(sensorDiscovery(s, other));
    EXPECT_EQ(there["device"].toObject()["name"].toString(), "KP36 other.lan");
    // The ids are the sensor's: the same whatever the host, so a renamed computer keeps its entities.
    EXPECT_EQ(there["unique_id"], here["unique_id"]);
    EXPECT_EQ(there["device"].toObject()["identifiers"], here["device"].toObject()["identifiers"]);
    other.HostName.clear();
    EXPECT_EQ(deviceName(other), "KP36");
}

TEST(MqttRules, DiscoveryDelay)
{
    // A random 1 s to 4 s, well inside the gap between two sendings.
    EXPECT_EQ(discoveryDelayMs(0.0), 1000);
    EXPECT_EQ(discoveryDelayMs(0.5), 2500);
    EXPECT_LE(discoveryDelayMs(0.999999), 4000);
    EXPECT_LT(discoveryDelayMs(0.999999), kDiscoveryGapMs);
}

TEST(MqttRules, ExpireAfter)
{
    EXPECT_EQ(expireAfterS(750), 3);
    EXPECT_EQ(expireAfterS(1000), 3);
    // Rounded up, and never 0 (which would mean never).
    EXPECT_EQ(expireAfterS(1100), 4);
    EXPECT_EQ(expireAfterS(0), 1);
    // A cycle that converts eight times (6 s) between two readings still leaves a period to spare.
    EXPECT_EQ(expireAfterS(750, 6000), 7);
    EXPECT_EQ(expireAfterS(10000, 6000), 30);
}

TEST(MqttRules, Backoff)
{
    struct Case
    {
        int attempt;
        int baseMs;
    };
    // The delay is 1000 ms doubled once per attempt until the cap: attempt 5 gives 32000, and
    // attempt 6 would give 64000 but is held at 60000. The last row would overflow an int if the
    // doubling were carried out in full.
    const Case cases[] = {
        // Doubling from 1 s.
        {0, 1000},
        {1, 2000},
        {2, 4000},
        {3, 8000},
        {4, 16000},
        {5, 32000},
        // Capped at 60 s, however many attempts have failed.
        {6, 60000},
        {7, 60000},
        {100, 60000},
        {1000000, 60000},
    };
    for (const Case& c : cases) {
        // No jitter: the base delay itself.
        EXPECT_EQ(backoffMs(c.attempt, 0.0), c.baseMs) << c.attempt;
        // The most jitter takes a fifth off, never more, and never adds.
        const int most = backoffMs(c.attempt, 0.999999);
        // For a base of 1000 ms the result must lie from 800 to 999.
        EXPECT_GE(most, c.baseMs * 4 / 5) << c.attempt;
        EXPECT_LT(most, c.baseMs) << c.attempt;
        // Half the jitter takes off a tenth: 1000 becomes 900, and 60000 becomes 54000.
        const int half = backoffMs(c.attempt, 0.5);
        EXPECT_EQ(half, c.baseMs - c.baseMs / 10) << c.attempt;
    }
}

TEST(MqttSettings, TopicsThatCannotBePublishedUnder)
{
    // Stricter than MQTT itself, which allows empty levels: a leading, trailing or doubled '/' is
    // turned down here. '+' and '#' are refused anywhere, as they are wildcards for subscribing,
    // while letters outside ASCII are accepted.
    struct Case
    {
        const char* topic;
        bool publishable;
    } const cases[] = {
        {"kp36/host", true}, {"a", true},      {"dom/кухня", true}, {"", false},       {"kp36//host", false},
        {"/kp36", false},    {"kp36/", false}, {"kp36/+", false},   {"kp36/#", false}, {"kp+36", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MqttSettings::isPublishableTopic(QString::fromUtf8(c.topic)), c.publishable) << c.topic;
}
