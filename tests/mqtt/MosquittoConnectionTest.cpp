#include "mqtt/MosquittoConnection.h"
#include "WaitFor.h"
#include "core/Clock.h"
#include "mqtt/MqttPublisher.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

namespace {
const QString kMosquitto = QStringLiteral("/usr/sbin/mosquitto");
const QString kPasswd = QStringLiteral("/usr/bin/mosquitto_passwd");
const QString kSerial = QStringLiteral("28FF0A1B2C3D4E5F");
const QString kBase = QStringLiteral("kp36/test");
const QString kStatus = kBase + QStringLiteral("/status");
const QString kSensorStatus = kBase + QStringLiteral("/28ff0a1b2c3d4e5f/status");
const QString kTemperature = kBase + QStringLiteral("/28ff0a1b2c3d4e5f/temperature");
const QString kAlarm = kBase + QStringLiteral("/28ff0a1b2c3d4e5f/alarm");
const QString kSensorConfig = QStringLiteral("homeassistant/sensor/kp36_28ff0a1b2c3d4e5f/config");
const QString kAlarmConfig = QStringLiteral("homeassistant/binary_sensor/kp36_28ff0a1b2c3d4e5f_alarm/config");

// A port nobody listens on just now, from the kernel.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Runs a program to its end; its exit status, or -1 when it could not run.
int run(const QString& program, const QStringList& args)
{
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString& a : args)
        texts.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    argv.reserve(texts.size() + 1);
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A broker of the test's own on 127.0.0.1: no persistence, so whatever it holds after a restart was sent
// again; anonymous unless given a password file.
class Broker
{
public:
    explicit Broker(const QString& passwordFile = {}) : m_port(freePort())
    {
        QFile config(m_dir.filePath("mosquitto.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return;
        QByteArray text = "listener " + QByteArray::number(m_port) + " 127.0.0.1\npersistence false\n";
        text += passwordFile.isEmpty()
                    ? "allow_anonymous true\n"
                    : "allow_anonymous false\npassword_file " + passwordFile.toUtf8() + "\n";
        // Run as root it would change to its own user, who cannot read the test's files.
        if (::geteuid() == 0)
            text += "user root\n";
        config.write(text);
    }
    ~Broker() { stop(); }

    int port() const { return m_port; }
    bool start()
    {
        const QByteArray config = m_dir.filePath("mosquitto.conf").toLocal8Bit();
        const QByteArray program = kMosquitto.toLocal8Bit();
        char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("-c"),
                        const_cast<char*>(config.constData()), nullptr};
        // posix_spawn rather than QProcess: the thread sanitizer follows it, and the child runs none of
        // the test's code before the exec.
        if (::posix_spawn(&m_pid, program.constData(), nullptr, nullptr, argv, environ) != 0) {
            m_pid = 0;
            return false;
        }
        return waitFor([this] { return accepts(m_port) || !running(); }) && running();
    }
    void stop()
    {
        if (m_pid == 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }
    // Freezes it: the connection stays open, but nothing is answered.
    void freeze() { ::kill(m_pid, SIGSTOP); }
    void thaw() { ::kill(m_pid, SIGCONT); }

private:
    QTemporaryDir m_dir;
    int m_port;
    pid_t m_pid = 0;

    bool running()
    {
        if (m_pid != 0 && ::waitpid(m_pid, nullptr, WNOHANG) != 0)
            m_pid = 0;
        return m_pid != 0;
    }
};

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

struct Message
{
    QString Topic;
    QByteArray Payload;
    bool Retained;
};

// A subscriber over the same connection class, to see what the broker holds and passes on.
class Listener
{
public:
    Listener(int port, const QString& filter)
    {
        QObject::connect(&m_connection, &MqttConnection::connected, [this] { Up = true; });
        QObject::connect(&m_connection, &MqttConnection::messageReceived,
                         [this](const QString& topic, const QByteArray& payload, bool retained) {
                             Messages.push_back({topic, payload, retained});
                         });
        MqttConnectParams params;
        params.Host = "127.0.0.1";
        params.Port = port;
        m_connection.open(params);
        if (waitFor([this] { return Up; }))
            m_connection.subscribe(filter);
    }
    // The last message on topic, waited for until `want` says it is the one.
    const Message* last(const QString& topic, const std::function<bool(const Message&)>& want = {})
    {
        const Message* found = nullptr;
        waitFor([&] {
            found = nullptr;
            for (const Message& m : Messages)
                if (m.Topic == topic)
                    found = &m;
            return found && (!want || want(*found));
        });
        return found;
    }

    bool Up = false;
    std::vector<Message> Messages;

private:
    MosquittoConnection m_connection;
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

const MqttDevice kDevice{kSerial, "DS18B20", "5.10", 750};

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
    MosquittoConnection connection;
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
    MosquittoConnection connection;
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
    ASSERT_EQ(run(kPasswd, {"-b", "-c", passwordFile, "meter", "right"}), 0);
    if (::geteuid() != 0)
        QFile::setPermissions(passwordFile, QFile::ReadOwner | QFile::WriteOwner);
    Broker broker(passwordFile);
    ASSERT_TRUE(broker.start());

    MosquittoConnection connection;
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
