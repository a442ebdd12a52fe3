#pragma once

// A broker of the test's own, from Debian's mosquitto package, on a free port of 127.0.0.1, and a
// subscriber that sees what it holds and passes on.
#include "WaitFor.h"
#include "mqtt/PluginMqttConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <vector>

inline const QString kMosquitto = QStringLiteral("/usr/sbin/mosquitto");
inline const QString kMosquittoPasswd = QStringLiteral("/usr/bin/mosquitto_passwd");

// A port nobody listens on just now, from the kernel.
inline int freePort()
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

inline bool accepts(int port)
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
inline int runProgram(const QString& program, const QStringList& args)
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
    PluginMqttConnection m_connection;
};
