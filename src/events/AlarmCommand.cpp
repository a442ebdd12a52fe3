#include "events/AlarmCommand.h"

#include "core/Clock.h"
#include "core/CommandWords.h"
#include "core/Texts.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
// How much of the first error line the status keeps, and how much error output is looked through for it.
constexpr qsizetype kErrorLineChars = 200;
constexpr qsizetype kErrorLineBytes = 4096;
constexpr int kStopTermMs = 500;
constexpr int kStopKillMs = 1000;

QString eventName(AlarmEvent::Kind kind)
{
    switch (kind) {
    case AlarmEvent::Kind::Alarm:
        return Texts::AlarmCommandEventAlarm;
    case AlarmEvent::Kind::Normal:
        return Texts::AlarmCommandEventNormal;
    case AlarmEvent::Kind::Failure:
        return Texts::AlarmCommandEventFailure;
    }
    return {};
}

// The command runs in a process group of its own (see startRun), so whatever it started goes too.
void signalGroup(const QProcess& process, int signal)
{
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
    if (::kill(static_cast<pid_t>(-pid), signal) != 0)
        ::kill(static_cast<pid_t>(pid), signal); // not yet its own group leader
}
} // namespace

AlarmCommand::AlarmCommand(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

AlarmCommand::~AlarmCommand()
{
    stop();
}

void AlarmCommand::setCommand(const QString& line)
{
    m_line = line;
}

void AlarmCommand::trigger(const AlarmEvent& event)
{
    std::lock_guard lock(m_slotMutex);
    if (m_stopped)
        return;
    // Taken in order, the first of a batch starts or waits and each later one replaces the waiting one,
    // so only the first and the last of a batch can ever run.
    if (m_offered.size() < 2)
        m_offered.push_back(event);
    else
        m_offered.back() = event;
    if (!m_slotQueued) {
        m_slotQueued = true;
        QMetaObject::invokeMethod(this, "takeOffered", Qt::QueuedConnection);
    }
}

void AlarmCommand::takeOffered()
{
    std::vector<AlarmEvent> offered;
    {
        std::lock_guard lock(m_slotMutex);
        m_slotQueued = false;
        if (m_stopped)
            return;
        offered.swap(m_offered);
    }
    for (const AlarmEvent& event : offered)
        accept(event);
}

void AlarmCommand::accept(const AlarmEvent& event)
{
    if (m_process)
        m_waiting = event;
    else
        startRun(event);
}

void AlarmCommand::startRun(const AlarmEvent& event)
{
    const CommandWords words = splitCommandWords(m_line);
    if (!words.ok()) {
        setStatus(Texts::AlarmCommandStatus.arg(eventName(event.kind), words.Error));
        return;
    }
    if (words.Words.isEmpty())
        return;

    ++m_run;
    m_event = event;
    m_program = words.Words.first();
    m_timedOut = false;
    m_errorLine.clear();
    m_errorLineDone = false;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QPair<QString, QString>& variable : alarmEventEnvironment(event))
        environment.insert(variable.first, variable.second);

    auto* process = new QProcess(this);
    m_process = process;
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // A group of its own, so ending the command also ends what it started (a shell's children).
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(process, &QProcess::readyReadStandardError, this, &AlarmCommand::onErrorOutput);
    connect(process, &QProcess::finished, this, &AlarmCommand::onFinished);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFailedToStart();
    });
    const int run = m_run;
    m_clock.singleShot(kTimeLimitMs, this, [this, run] { onTimeLimit(run); });
    process->start(m_program, words.Words.mid(1));
}

void AlarmCommand::onErrorOutput()
{
    const QByteArray bytes = m_process->readAllStandardError();
    if (m_errorLineDone)
        return; // read only to keep the pipe flowing
    m_errorLine += bytes;
    // The first line with anything on it.
    for (qsizetype end = m_errorLine.indexOf('\n'); end >= 0; end = m_errorLine.indexOf('\n')) {
        const QByteArray line = m_errorLine.left(end).trimmed();
        if (!line.isEmpty()) {
            m_errorLine = line;
            m_errorLineDone = true;
            return;
        }
        m_errorLine.remove(0, end + 1);
    }
    if (m_errorLine.size() >= kErrorLineBytes) {
        m_errorLine = m_errorLine.left(kErrorLineBytes).trimmed();
        m_errorLineDone = true;
    }
}

void AlarmCommand::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    onErrorOutput();
    if (m_timedOut)
        endRun(Texts::AlarmCommandTimedOut.arg(kTimeLimitMs / 1000));
    else if (exitStatus == QProcess::CrashExit)
        endRun(Texts::AlarmCommandCrashed);
    else
        endRun(Texts::AlarmCommandExitCode.arg(exitCode));
}

void AlarmCommand::onFailedToStart()
{
    const bool found = m_program.contains(u'/') ? QFileInfo::exists(m_program)
                                                : !QStandardPaths::findExecutable(m_program).isEmpty();
    endRun((found ? Texts::AlarmCommandNotStarted : Texts::AlarmCommandNotFound).arg(m_program));
}

void AlarmCommand::onTimeLimit(int run)
{
    if (run != m_run || !m_process)
        return;
    m_timedOut = true;
    signalGroup(*m_process, SIGTERM);
    m_clock.singleShot(kGraceMs, this, [this, run] {
        if (run == m_run && m_process)
            signalGroup(*m_process, SIGKILL);
    });
}

void AlarmCommand::endRun(const QString& outcome)
{
    QString line = QString::fromLocal8Bit(m_errorLine.trimmed());
    if (line.size() > kErrorLineChars)
        line = line.left(kErrorLineChars) + u'…';
    const QString text = line.isEmpty() ? outcome : Texts::AlarmCommandWithErrorLine.arg(outcome, line);

    QProcess* process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    process->deleteLater(); // it may be inside its own signal now
    setStatus(Texts::AlarmCommandStatus.arg(eventName(m_event.kind), text));

    // A receiver of the status may have stopped this object or started nothing else.
    if (!m_process && m_waiting) {
        const AlarmEvent next = *m_waiting;
        m_waiting.reset();
        startRun(next);
    }
}

void AlarmCommand::stop()
{
    {
        std::lock_guard lock(m_slotMutex);
        m_stopped = true;
        m_offered.clear();
    }
    m_waiting.reset();
    if (!m_process)
        return;
    QProcess* process = m_process;
    m_process = nullptr;
    ++m_run;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        signalGroup(*process, SIGTERM);
        if (!process->waitForFinished(kStopTermMs)) {
            signalGroup(*process, SIGKILL);
            process->waitForFinished(kStopKillMs);
        }
    }
    process->deleteLater();
}

void AlarmCommand::setStatus(const QString& text)
{
    m_status = text;
    emit statusChanged(text);
}
