#pragma once

#include "WaitFor.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

// A session bus of the test's own, from the dbus package with a configuration written here, and on it,
// when asked, a keyring daemon from the gnome-keyring package. Everything lives in a temporary folder of
// its own (home, data, configuration and runtime folders, the bus socket and the daemons' logs), so
// suites run side by side and the user's or the system's own bus and keyrings are never touched.
// start() points this process's DBUS_SESSION_BUS_ADDRESS at the private bus; the client libraries keep
// the first bus they reach, so a process starts one session and keeps it.
class PrivateSession
{
public:
    static inline const char* const kBusDaemon = "/usr/bin/dbus-daemon";
    static inline const char* const kKeyringDaemon = "/usr/bin/gnome-keyring-daemon";
    static inline const QString kSecretsName = QStringLiteral("org.freedesktop.secrets");

    PrivateSession() = default;
    ~PrivateSession() { stop(); }
    PrivateSession(const PrivateSession&) = delete;
    PrivateSession& operator=(const PrivateSession&) = delete;

    // The first program needed that is not installed, or an empty string.
    static QString missingProgram(bool withKeyring)
    {
        if (::access(kBusDaemon, X_OK) != 0)
            return QString::fromLatin1(kBusDaemon);
        if (withKeyring && ::access(kKeyringDaemon, X_OK) != 0)
            return QString::fromLatin1(kKeyringDaemon);
        return {};
    }

    // Starts the bus, and the keyring daemon when asked, and waits until they answer. On failure,
    // problem() says what went wrong, with the daemons' logs.
    bool start(bool withKeyring)
    {
        if (!m_dir.isValid())
            return fail("no temporary folder");
        for (const char* folder : {"home", "data", "config", "cache", "runtime"})
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_address = "unix:path=" + QFile::encodeName(path("bus"));
        if (!writeBusConfig())
            return fail("cannot write the bus configuration");

        setEnvironment();
        m_bus = spawn({kBusDaemon, "--nofork", "--config-file=" + QFile::encodeName(path("bus.conf"))},
                      path("bus.log"));
        if (m_bus == 0 || !waitFor([this] { return busAccepts() || !alive(m_bus); }) || !busAccepts())
            return fail("the bus did not start");
        if (!withKeyring)
            return true;

        // Given a password on its input, the daemon creates the login keyring with it and leaves it
        // unlocked; with an empty one it creates none, and storing would then ask for a keyring through a
        // prompt nobody answers.
        m_keyring = spawn({kKeyringDaemon, "--foreground", "--unlock", "--components=secrets"},
                          path("keyring.log"), QByteArray("kp36-test"));
        if (m_keyring == 0 || !waitFor([this] { return keyringReady() || !alive(m_keyring); }) ||
            !keyringReady())
            return fail("the keyring daemon did not start");
        return true;
    }

    void stop()
    {
        thawKeyring();
        for (pid_t* pid : {&m_keyring, &m_bus}) {
            if (*pid == 0)
                continue;
            ::kill(*pid, SIGTERM);
            ::waitpid(*pid, nullptr, 0);
            *pid = 0;
        }
        QDBusConnection::disconnectFromBus(kProbeConnection);
    }

    // Stops the keyring daemon where it stands: its bus name stays, but nothing is answered.
    void freezeKeyring()
    {
        if (m_keyring != 0 && !m_frozen)
            m_frozen = ::kill(m_keyring, SIGSTOP) == 0;
    }
    void thawKeyring()
    {
        if (m_frozen)
            ::kill(m_keyring, SIGCONT);
        m_frozen = false;
    }

    QString problem() const { return m_problem; }

private:
    static inline const QString kProbeConnection = QStringLiteral("kp36-private-session-probe");

    QTemporaryDir m_dir;
    QByteArray m_address;
    pid_t m_bus = 0;
    pid_t m_keyring = 0;
    bool m_frozen = false;
    QString m_problem;

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    bool fail(const QString& what)
    {
        m_problem = what;
        for (const char* log : {"bus.log", "keyring.log"}) {
            QFile file(path(log));
            if (file.open(QIODevice::ReadOnly))
                m_problem += QStringLiteral("\n%1:\n%2")
                                 .arg(QLatin1String(log), QString::fromLocal8Bit(file.readAll()));
        }
        return false;
    }

    bool writeBusConfig() const
    {
        QFile config(path("bus.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // No service folders: nothing is started on demand, so a name nobody owns is answered at once.
        const QByteArray text =
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
            "  <type>session</type>\n"
            "  <listen>" +
            m_address +
            "</listen>\n"
            "  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n";
        return config.write(text) == text.size();
    }

    // This process and the daemons it starts see the private bus and folders, and no desktop, whose
    // name would choose a keyring other than the Secret Service.
    void setEnvironment() const
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
        qputenv("HOME", QFile::encodeName(path("home")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(path("cache")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("runtime")));
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
              "GNOME_DESKTOP_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY"})
            qunsetenv(name);
    }

    // Starts a program with its error output into a log and, when given, `input` on its standard input;
    // its process id, or 0.
    static pid_t spawn(const std::vector<QByteArray>& args, const QString& log, const QByteArray& input = {})
    {
        std::vector<QByteArray> texts = args;
        std::vector<char*> argv;
        argv.reserve(texts.size() + 1);
        for (QByteArray& t : texts)
            argv.push_back(t.data());
        argv.push_back(nullptr);
        int pipeFds[2] = {-1, -1};
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return 0;
        const QByteArray logName = QFile::encodeName(log);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logName.constData(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logName.constData(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        pid_t pid = 0;
        // posix_spawn rather than QProcess: the child runs none of the test's code before the exec.
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[0]);
        if (pid != 0 && !input.isEmpty())
            (void)!::write(pipeFds[1], input.constData(), static_cast<size_t>(input.size()));
        ::close(pipeFds[1]);
        return pid;
    }

    static bool alive(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

    bool busAccepts() const
    {
        const QByteArray socketPath = QFile::encodeName(path("bus"));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (static_cast<size_t>(socketPath.size()) >= sizeof addr.sun_path)
            return false;
        std::memcpy(addr.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        return ok;
    }

    // The Secret Service is on the bus and its default keyring exists (the login keyring, made at start).
    bool keyringReady() const
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLatin1(m_address), kProbeConnection);
        if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kSecretsName))
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(
            kSecretsName, QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"));
        call << QStringLiteral("default");
        const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
               reply.arguments().constFirst().value<QDBusObjectPath>().path() != QLatin1String("/");
    }
};
