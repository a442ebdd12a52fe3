#pragma once

#include "core/HandOver.h"
#include "events/AlarmEvent.h"
#include "events/CommandErrorOutput.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <deque>
#include <vector>

#include <sys/types.h>

class Clock;

// Runs the user's alarm command for each alarm event, without a shell: the command line is split into
// words (core/CommandWords.h), the first word is the program, and the event goes to it only as data, in
// the variables of alarmEventEnvironment() added to the program's own environment. Standard input and
// output are closed; of standard error only the first CommandErrorOutput::kReadLimitBytes are read, for
// the first line the status shows, and then the pipe is closed.
//
// One run at a time: an event that comes while a run goes on waits for it, and a later one of the same
// sensor takes the waiting one's place, so at most one per sensor waits: each sensor's alarm runs the
// command for itself, in the order they came (at most kMaxWaiting sensors' events wait; past that the
// oldest waiting one is dropped). The command runs in a process group of its own. A run that
// lasts longer than kTimeLimitMs is ended (its group is sent SIGTERM, then SIGKILL after kGraceMs), and
// the waiting event starts after it. However a run ends, what it left running in its group is sent
// SIGTERM, and SIGKILL after kGraceMs, so nothing it started outlives it. After every run the outcome
// (exit code, "not started", "timed out", with the first error line) becomes the status.
//
// Threads: trigger() may be called from any thread and never waits; everything else, and the runs
// themselves, belong to the thread this object lives on (the user-interface thread), whose event loop
// must run. The object is destroyed on that thread, after the threads that trigger it have stopped.
class AlarmCommand : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimeLimitMs = 30000;
    static constexpr int kGraceMs = 1000;
    // Sensors whose events may wait at once: a bus carries far fewer thermometers.
    static constexpr std::size_t kMaxWaiting = 64;

    explicit AlarmCommand(Clock& clock, QObject* parent = nullptr);
    // stop().
    ~AlarmCommand() override;

    // The command line as the user typed it; a blank one means no command, and events are then
    // dropped. It is split when a run starts, so a change holds from the next run on.
    void setCommand(const QString& line);
    QString command() const { return m_line; }

    // Any thread, never waits: runs the command for this event on this object's thread.
    void trigger(const AlarmEvent& event);

    // For closing: ends a running command and what earlier runs left behind (SIGTERM, SIGKILL to what
    // is still there after 0.5 s, within 1.5 s in all), drops the waiting event and ignores later ones.
    // The ended run sets no status.
    void stop();

    // How the last run ended, for a hint; empty before the first.
    QString status() const { return m_status; }

signals:
    void statusChanged(const QString& text);

private:
    // What has been triggered since the last call (HandOver.h).
    Q_INVOKABLE void takeOffered();
    void accept(const AlarmEvent& event);
    void startRun(const AlarmEvent& event);
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onFailedToStart();
    void onTimeLimit(int run);
    // Closes the run with this outcome, sets the status and starts the waiting event.
    void endRun(const QString& outcome);
    // SIGTERM now and SIGKILL after kGraceMs to what is left in the group of a run that has ended.
    void endLeftovers(pid_t group);
    void setStatus(const QString& text);

    Clock& m_clock;
    QString m_line;

    // The run going on, on this object's thread.
    QProcess* m_process = nullptr;
    AlarmEvent m_event;
    QString m_program;
    // Bumped on every run, so a time limit set for an earlier one is ignored.
    int m_run = 0;
    pid_t m_group = 0; // the run's process group, once it has started
    bool m_timedOut = false;
    CommandErrorOutput* m_errors = nullptr;
    // The groups of ended runs within their grace.
    std::vector<pid_t> m_leftGroups;
    // In the order they came, one per sensor.
    std::deque<AlarmEvent> m_waiting;
    QString m_status;

    // What trigger() hands over, from any thread; once stopped, nothing more.
    struct Offered
    {
        std::vector<AlarmEvent> Events;
        bool Stopped = false;
    };
    HandOver<Offered> m_offered{this, "takeOffered"};
};
