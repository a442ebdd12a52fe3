#include "events/AlarmCommand.h"

#include "core/Clock.h"
#include "core/CommandWords.h"
#include "core/Texts.h"
#include "events/ProcessGroup.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <utility>

#include <sys/types.h>
#include <unistd.h>

namespace {
constexpr int kStopTermMs = 500;
constexpr int kStopKillMs = 1000;
// How often the closing looks whether what earlier runs left has ended within its grace.
constexpr int kStopPollMs = 10;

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
    m_offered.offer([&event](Offered& o) {
        if (o.Stopped)
            return false;
        // Taken in order, a sensor's first of a batch starts or waits and each later one of it replaces
        // its waiting one, so only the first and the last of a sensor's batch can ever run.
        const auto same = [&event](const AlarmEvent& e) { return e.serial == event.serial; };
        if (std::count_if(o.Events.cbegin(), o.Events.cend(), same) >= 2) {
            *std::find_if(o.Events.rbegin(), o.Events.rend(), same) = event;
            return true;
        }
        if (o.Events.size() >= 2 * kMaxWaiting)
            return false;
        o.Events.push_back(event);
        return true;
    });
}

void AlarmCommand::takeOffered()
{
    const std::vector<AlarmEvent> offered =
        m_offered.take([](Offered& o) { return std::exchange(o.Events, {}); });
    for (const AlarmEvent& event : offered)
        accept(event);
}

void AlarmCommand::accept(const AlarmEvent& event)
{
    if (!m_process) {
        startRun(event);
        return;
    }
    const auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                                   [&event](const AlarmEvent& e) { return e.serial == event.serial; });
    if (same != m_waiting.end()) {
        *same = event;
        return;
    }
    if (m_waiting.size() >= kMaxWaiting)
        m_waiting.pop_front();
    m_waiting.push_back(event);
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
    m_group = 0;
    m_timedOut = false;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QPair<QString, QString>& variable : alarmEventEnvironment(event))
        environment.insert(variable.first, variable.second);

    auto* process = new QProcess(this);
    auto* errors = new CommandErrorOutput(process);
    m_process = process;
    m_errors = errors;
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Where no pipe could be made; otherwise the child puts the pipe in its place.
    process->setStandardErrorFile(QProcess::nullDevice());
    const int errorEnd = errors->open() ? errors->writeEnd() : -1;
    // A group of its own, so ending the command also ends what it started (a shell's children). Runs in
    // the child after Qt has set up its descriptors, so the pipe replaces the null device.
    process->setChildProcessModifier([errorEnd] {
        ::setpgid(0, 0);
        if (errorEnd >= 0)
            ::dup2(errorEnd, STDERR_FILENO);
    });
    connect(process, &QProcess::finished, this, &AlarmCommand::onFinished);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFailedToStart();
    });
    const int run = m_run;
    m_clock.singleShot(kTimeLimitMs, this, [this, run] { onTimeLimit(run); });
    process->start(m_program, words.Words.mid(1));
    errors->closeWriteEnd();
    // Unless the start failed at once and the run has already ended.
    if (m_process == process)
        m_group = static_cast<pid_t>(process->processId());
}

void AlarmCommand::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    m_errors->finish();
    if (m_timedOut)
        endRun(Texts::AlarmCommandTimedOut.arg(kTimeLimitMs / 1000));
    else if (exitStatus == QProcess::CrashExit && exitCode == SIGPIPE && m_errors->cutOff())
        endRun(Texts::AlarmCommandErrorOutputCut.arg(CommandErrorOutput::kReadLimitBytes / 1024));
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
    m_errors->finish();
    const QString line = m_errors->firstLine();
    const QString text = line.isEmpty() ? outcome : Texts::AlarmCommandWithErrorLine.arg(outcome, line);

    QProcess* process = m_process;
    m_process = nullptr;
    m_errors = nullptr;
    process->disconnect(this);
    process->deleteLater(); // it may be inside its own signal now
    endLeftovers(std::exchange(m_group, 0));
    setStatus(Texts::AlarmCommandStatus.arg(eventName(m_event.kind), text));

    // A receiver of the status may have stopped this object or started nothing else.
    if (!m_process && !m_waiting.empty()) {
        const AlarmEvent next = m_waiting.front();
        m_waiting.pop_front();
        startRun(next);
    }
}

void AlarmCommand::endLeftovers(pid_t group)
{
    if (group <= 0)
        return;
    // Sent even when the command was alone: an empty group cannot be told from one whose ended members
    // wait to be reaped. A group's number stays taken while a member lives, and a process id is not
    // handed out again within a grace, so the SIGKILL reaches no stranger.
    ProcessGroup::signal(group, SIGTERM);
    m_leftGroups.push_back(group);
    m_clock.singleShot(kGraceMs, this, [this, group] {
        const auto left = std::find(m_leftGroups.begin(), m_leftGroups.end(), group);
        if (left == m_leftGroups.end())
            return; // stop() has seen to it
        m_leftGroups.erase(left);
        ProcessGroup::signal(group, SIGKILL);
    });
}

void AlarmCommand::stop()
{
    // What was triggered and not yet taken is dropped with everything later.
    m_offered.take([](Offered& o) {
        o.Stopped = true;
        o.Events.clear();
    });
    m_waiting.clear();
    std::vector<pid_t> groups;
    groups.swap(m_leftGroups);
    QProcess* process = std::exchange(m_process, nullptr);
    m_errors = nullptr;
    if (const pid_t running = std::exchange(m_group, 0); running > 0)
        groups.push_back(running);
    ++m_run;
    const bool live = process && process->state() != QProcess::NotRunning;
    if (process)
        process->disconnect(this);

    // Everything gets SIGTERM at once and one grace; what is still there after it gets SIGKILL.
    if (live)
        signalGroup(*process, SIGTERM);
    for (const pid_t group : groups)
        ProcessGroup::signal(group, SIGTERM);
    const bool graceLeft = !live || process->waitForFinished(kStopTermMs);
    for (int waited = 0; graceLeft && waited < kStopTermMs; waited += kStopPollMs) {
        if (std::none_of(groups.begin(), groups.end(), ProcessGroup::hasRunningMember))
            break;
        m_clock.sleepMs(kStopPollMs);
    }
    for (const pid_t group : groups)
        ProcessGroup::signal(group, SIGKILL);
    if (live && process->state() != QProcess::NotRunning) {
        signalGroup(*process, SIGKILL);
        process->waitForFinished(kStopKillMs);
    }
    if (process)
        process->deleteLater();
}

void AlarmCommand::setStatus(const QString& text)
{
    m_status = text;
    emit statusChanged(text);
}
