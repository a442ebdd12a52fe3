// The real program on the simulated bus, publishing to a broker of the test's own: what a user sees with
// mosquitto_sub, through a broker restart, an unplugged adapter and the end of the program; and the alarm
// command it runs. Then the same without a window (--headless).
#include "BusSimulator.h"
#include "ProgramRun.h"
#include "TestBroker.h"
#include "WaitFor.h"

#include "core/Texts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {
const QString kProgram = QStringLiteral(KP36_PROGRAM);
const QString kBase = QStringLiteral("kp36/e2e");

// The settings of a user who checked "Контролировать" with 10..30 °C, chose the simulator's port and
// "Автозапуск", and set publishing and an alarm command up.
QByteArray settingsText(int brokerPort, const QString& alarmCommand)
{
    return "[HKEY_CURRENT_USER\\Software\\kp36\\GENERAL]\n"
           "\"AutoRun\"=\"1\"\n\"ControlT\"=\"1\"\n\"SignalUse\"=\"0\"\n\"PORT\"=dword:00000008\n\n"
           "[HKEY_CURRENT_USER\\Software\\kp36\\LEVELS]\n"
           "\"LoL\"=hex:00,00,00,00,00,00,24,40\n\"HiL\"=hex:00,00,00,00,00,00,3e,40\n\n"
           "[HKEY_CURRENT_USER\\Software\\kp36\\OPTIONS]\n\"AlarmCommand\"=\"" +
           alarmCommand.toUtf8() +
           "\"\n\n"
           "[HKEY_CURRENT_USER\\Software\\kp36\\MQTT]\n"
           "\"Use\"=dword:00000001\n\"Host\"=\"127.0.0.1\"\n\"Port\"=dword:" +
           QByteArray::number(brokerPort, 16).rightJustified(8, '0') + "\n\"BaseTopic\"=\"" + kBase.toUtf8() +
           "\"\n";
}

// A command that notes each event it is run for, one line each.
QString writeRecorder(ProgramRun& run)
{
    QString script = run.home(QStringLiteral("record.sh"));
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\necho \"$KP36_EVENT $KP36_TEMPERATURE $KP36_LOW $KP36_HIGH $KP36_SERIAL\" >> "
               "\"$0.log\"\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool payloadIs(Listener& listener, const QString& t, const QByteArray& payload, int guardMs = 15000)
{
    return waitFor(
        [&] {
            const Message* last = nullptr;
            for (const Message& m : listener.Messages)
                if (m.Topic == t)
                    last = &m;
            return last && last->Payload == payload;
        },
        guardMs);
}

class MqttEndToEndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kMosquitto))
            GTEST_SKIP() << "the broker " << kMosquitto.toStdString()
                         << " is not installed (Debian package mosquitto)";
        ASSERT_TRUE(broker.start());
        bus.setTemperature(25.0);
    }

    // The simulated sensor's serial number, as the program shows it.
    QString serialText() const
    {
        QString text;
        for (std::uint8_t b : bus.rom())
            text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        return text;
    }
    // A topic of the sensor's: the serial number in lower case is its level.
    QString topic(const char* level) const
    {
        return kBase + u'/' + serialText().toLower() + u'/' + QLatin1String(level);
    }

    Broker broker;
    BusSimulator bus{BusSimulator::Device::DS18B20};
};
} // namespace

TEST_F(MqttEndToEndTest, PublishesThroughARestartAnUnplugAndTheEndAndRunsTheAlarmCommand)
{
    ProgramRun run(kProgram);
    const QString recorder = writeRecorder(run);
    ASSERT_TRUE(run.writeSettings(settingsText(broker.port(), recorder)));
    run.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.environment().insert(QStringLiteral("KP36_PORTS"),
                             QStringLiteral("COM8=") + QString::fromStdString(bus.path()));

    auto listener = std::make_unique<Listener>(broker.port(), QStringLiteral("#"));
    ASSERT_TRUE(listener->Up);
    ASSERT_TRUE(run.start());

    // Found, measuring, and announced to the home automation.
    EXPECT_TRUE(payloadIs(*listener, topic("temperature"), "25.0", 30000)) << run.errorOutput().toStdString();
    EXPECT_TRUE(payloadIs(*listener, kBase + "/status", "online"));
    EXPECT_TRUE(payloadIs(*listener, topic("status"), "online"));
    EXPECT_TRUE(payloadIs(*listener, topic("alarm"), "OFF"));
    const QString id = serialText().toLower();
    const Message* config = listener->last("homeassistant/sensor/kp36_" + id + "/config");
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->Payload.contains("\"device_class\":\"temperature\""))
        << config->Payload.toStdString();
    EXPECT_NE(listener->last("homeassistant/binary_sensor/kp36_" + id + "_alarm/config"), nullptr);

    // Out of the permitted range and back: the alarm topic follows, and the command runs once for each.
    bus.setTemperature(35.5);
    EXPECT_TRUE(payloadIs(*listener, topic("alarm"), "ON"));
    bus.setTemperature(20.0);
    EXPECT_TRUE(payloadIs(*listener, topic("alarm"), "OFF"));
    const QByteArray serial = serialText().toUtf8();
    EXPECT_TRUE(waitFor([&] { return readAll(recorder + ".log").count('\n') >= 2; }));
    EXPECT_EQ(readAll(recorder + ".log"),
              "alarm 35.5 10.0 30.0 " + serial + "\nnormal 20.0 10.0 30.0 " + serial + "\n");

    // The broker goes away and comes back empty: the program's state is there again soon, with the
    // current reading, not a burst of the old ones.
    broker.stop();
    bus.setTemperature(21.0);
    // Readings go on meanwhile, at the new temperature by the time the broker is back.
    waitFor([] { return false; }, 2000);
    QElapsedTimer sinceRestart;
    ASSERT_TRUE(broker.start());
    sinceRestart.start();
    listener = std::make_unique<Listener>(broker.port(), QStringLiteral("#"));
    ASSERT_TRUE(listener->Up);
    EXPECT_TRUE(payloadIs(*listener, topic("temperature"), "21.0"));
    RecordProperty("brokerRestartToReadingMs", std::to_string(sinceRestart.elapsed()));
    EXPECT_NE(listener->last("homeassistant/sensor/kp36_" + id + "/config"), nullptr);
    for (const Message& m : listener->Messages)
        EXPECT_FALSE(m.Topic == topic("temperature") && m.Payload != "21.0")
            << "a stale reading: " << m.Payload.toStdString();

    // The adapter pulled out: the sensor goes offline and no number stands for it; plugged back, it
    // comes back.
    bus.unplug();
    EXPECT_TRUE(payloadIs(*listener, topic("status"), "offline"));
    bus.replug();
    EXPECT_TRUE(payloadIs(*listener, topic("status"), "online", 30000));
    for (const Message& m : listener->Messages)
        EXPECT_FALSE(m.Topic == topic("temperature") && m.Payload.startsWith("1000"))
            << "a failure published";
    EXPECT_EQ(readAll(recorder + ".log").count("failure  10.0 30.0 " + serial), 1) << "the streak's command";

    // The end: offline, said before the link is closed.
    run.terminate();
    EXPECT_TRUE(run.finished(10000));
    EXPECT_EQ(run.process().exitCode(), 0) << run.errorOutput().toStdString();
    EXPECT_TRUE(payloadIs(*listener, kBase + "/status", "offline", 3000));
}

TEST_F(MqttEndToEndTest, HeadlessRunsWithoutADisplayLogsAndEndsOnASignal)
{
    ProgramRun run(kProgram);
    // The stored port is another one: the command line's is taken for this run.
    QByteArray settings = settingsText(broker.port(), QString());
    settings.replace("\"PORT\"=dword:00000008", "\"PORT\"=dword:00000002");
    ASSERT_TRUE(run.writeSettings(settings));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        run.environment().remove(QString::fromLatin1(name));
    run.environment().insert(QStringLiteral("KP36_PORTS"),
                             QStringLiteral("COM8=") + QString::fromStdString(bus.path()));
    Listener listener(broker.port(), QStringLiteral("#"));

    ASSERT_TRUE(run.start({QStringLiteral("--headless"), QStringLiteral("--port"), QStringLiteral("COM8")}));
    EXPECT_TRUE(payloadIs(listener, topic("temperature"), "25.0", 30000)) << run.errorOutput().toStdString();
    bus.setTemperature(31.0);
    EXPECT_TRUE(payloadIs(listener, topic("alarm"), "ON"));
    // Every reading logged, as with the window.
    const QString dataDir =
        run.home(QStringLiteral("data/")) + QFileInfo(kProgram).fileName() + QStringLiteral("/DATA");
    auto lines = [&] {
        int n = 0;
        for (const QFileInfo& f : QDir(dataDir).entryInfoList(QDir::Files))
            n += static_cast<int>(readAll(f.filePath()).count('\n'));
        return n;
    };
    EXPECT_TRUE(waitFor([&] { return lines() >= 3; }));

    run.terminate();
    EXPECT_TRUE(run.finished(10000));
    EXPECT_EQ(run.process().exitCode(), 0);
    EXPECT_TRUE(payloadIs(listener, kBase + "/status", "offline", 3000));
    // Stopped during an alarm: the sensor is offline, and the stop did not clear the alarm.
    EXPECT_TRUE(payloadIs(listener, topic("status"), "offline", 3000));
    const Message* alarm = listener.last(topic("alarm"));
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->Payload, "ON") << "an alarm cleared by the stop";
    const QString said = run.errorOutput();
    EXPECT_TRUE(said.contains(QStringLiteral("COM8"))) << said.toStdString();
    EXPECT_TRUE(said.contains(serialText())) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Тревога: 31.0 °C"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Измерение остановлено"))) << said.toStdString();
}

TEST_F(MqttEndToEndTest, HeadlessWithoutASensorExitsWithAReason)
{
    ProgramRun run(kProgram);
    ASSERT_TRUE(run.writeSettings(settingsText(broker.port(), QString())));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        run.environment().remove(QString::fromLatin1(name));
    run.environment().insert(QStringLiteral("KP36_PORTS"),
                             QStringLiteral("COM8=") + QString::fromStdString(bus.path()));
    bus.unplug();
    ASSERT_TRUE(run.start({QStringLiteral("--headless")}));
    EXPECT_TRUE(run.finished(15000));
    EXPECT_EQ(run.process().exitCode(), 1);
    EXPECT_TRUE(run.errorOutput().contains(QStringLiteral("не обнаружен")))
        << run.errorOutput().toStdString();
}

TEST_F(MqttEndToEndTest, HeadlessSaysTheBrokersRefusalAndAHostNameNotFound)
{
    if (!QFileInfo::exists(kMosquittoPasswd))
        GTEST_SKIP() << kMosquittoPasswd.toStdString() << " is not installed (Debian package mosquitto)";
    QTemporaryDir dir;
    const QString brokerPasswords = dir.filePath("passwd");
    ASSERT_EQ(runProgram(kMosquittoPasswd, {"-b", "-c", brokerPasswords, "meter", "right"}), 0);
    if (::geteuid() != 0)
        QFile::setPermissions(brokerPasswords, QFile::ReadOwner | QFile::WriteOwner);
    Broker guarded(brokerPasswords);
    ASSERT_TRUE(guarded.start());
    auto at = [&](const QString& host) { return host + u':' + QString::number(guarded.port()); };
    struct Case
    {
        const char* What;
        QString Host;
        QByteArray Password; // the password file's content
        QString Said;        // a line of the journal
    };
    const Case cases[] = {
        // Mosquitto answers a wrong password with "not authorised": both possibilities are said.
        {"wrong password", "127.0.0.1", "wrong\n",
         Texts::MqttRefusedBy.arg(at("127.0.0.1"), Texts::MqttNotAuthorized)},
        {"host name not found", "nosuch.invalid", "right\n",
         Texts::MqttRetrying.arg(at("nosuch.invalid"), Texts::MqttHostNotFound).arg(1)},
    };
    for (const Case& c : cases) {
        ProgramRun run(kProgram);
        QByteArray settings = settingsText(guarded.port(), QString()) + "\"User\"=\"meter\"\n";
        settings.replace(R"("Host"="127.0.0.1")", R"("Host"=")" + c.Host.toUtf8() + '"');
        ASSERT_TRUE(run.writeSettings(settings));
        const QString passwordFile = run.home(QStringLiteral("mqtt-password"));
        QFile file(passwordFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Password);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            run.environment().remove(QString::fromLatin1(name));
        run.environment().insert(QStringLiteral("KP36_PORTS"),
                                 QStringLiteral("COM8=") + QString::fromStdString(bus.path()));
        run.environment().insert(QStringLiteral("KP36_MQTT_PASSWORD_FILE"), passwordFile);
        ASSERT_TRUE(run.start({QStringLiteral("--headless")}));
        EXPECT_TRUE(waitFor([&] { return run.errorOutput().contains(c.Said); }, 15000))
            << c.What << ": " << run.errorOutput().toStdString();
        run.terminate();
        EXPECT_TRUE(run.finished(10000)) << c.What;
        // Said once, however many attempts were made meanwhile.
        EXPECT_EQ(run.errorOutput().count(c.Said), 1) << c.What;
    }
}
