#pragma once

// The real program started as its own process, as a user starts it: its own settings file, data folder
// and runtime folder under one temporary home, and what it says on standard error kept for the test.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <sys/types.h>

class ProgramRun
{
public:
    explicit ProgramRun(const QString& program) : m_program(program)
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        const QString runtime = m_home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_environment.remove(QStringLiteral("KP36_PORTS"));
        m_environment.remove(QStringLiteral("KP36_MQTT_PASSWORD_FILE"));
        // The program speaks the desktop's language; the tests read its Russian, whatever the machine's.
        m_environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ru"));
    }
    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcessEnvironment& environment() { return m_environment; }
    QString home(const QString& name) const { return m_home.filePath(name); }
    // The settings file the program reads (it keeps them under its file name).
    QString settingsPath() const
    {
        return m_home.filePath(QStringLiteral("config/")) + QFileInfo(m_program).fileName() +
               QStringLiteral("/settings.reg");
    }
    // Writes the settings file: `sections` in the store's text format, after its header.
    bool writeSettings(const QByteArray& sections) const
    {
        QDir().mkpath(QFileInfo(settingsPath()).path());
        QFile file(settingsPath());
        const QByteArray text = "Windows Registry Editor Version 5.00\n\n" + sections;
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    bool start(const QStringList& args = {})
    {
        m_process.setProcessEnvironment(m_environment);
        m_process.start(m_program, args);
        return m_process.waitForStarted();
    }
    // What it has said on standard error so far.
    QString errorOutput()
    {
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors;
    }
    void terminate() { ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM); }
    // Waits for its end; false (and killed) when it has not ended within the time.
    bool finished(int ms)
    {
        if (m_process.waitForFinished(ms))
            return true;
        m_process.kill();
        m_process.waitForFinished();
        return false;
    }
    QProcess& process() { return m_process; }

private:
    QString m_program;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QString m_errors;
};
