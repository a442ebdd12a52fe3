#include "events/AlarmCommand.h"

#include "core/Texts.h"

#include "ManualClock.h"
#include "TestFiles.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <ostream>
#include <string>
#include <thread>

// Failures show texts, not code units.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {
const QString kSerial = QStringLiteral("28FF0A1B2C3D4E5F");
const AlarmEvent kAlarm{AlarmEvent::Kind::Alarm, 31.5, 10.0, 30.0, kSerial};
const AlarmEvent kNormal{AlarmEvent::Kind::Normal, 29.5, 10.0, 30.0, kSerial};
const AlarmEvent kFailure{AlarmEvent::Kind::Failure, 0.0, 10.0, 30.0, kSerial};

QString status(const QString& event, const QString& outcome)
{
    return Texts::AlarmCommandStatus.arg(event, outcome);
}

QString exitCode(int code)
{
    return Texts::AlarmCommandExitCode.arg(code);
}

// Single quotes around a path, for a command line.
QString quoted(const QString& path)
{
    return u'\'' + path + u'\'';
}

// A runner with a manual clock, shell scripts for it in a folder of their own, and the statuses it says.
class AlarmCommandTest : public testing::Test
{
protected:
    AlarmCommandTest()
    {
        QObject::connect(&runner, &AlarmCommand::statusChanged, [this](const QString& s) { statuses << s; });
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // An executable shell script of that name whose body may append to the shared log as "$log".
    QString script(const QString& name, const QByteArray& body)
    {
        QString file = path(name);
        writeFile(file, "#!/bin/sh\nlog=" + QFile::encodeName(quoted(path("log"))) + "\n" + body);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }
    QByteArray log() const { return readAll(path("log"), ""); }
    // What the recording script (kRecordBody) wrote last.
    QString recorded() const { return QString::fromUtf8(readAll(path("recorded"))); }
    bool waitForLog(const QByteArray& text)
    {
        return waitFor([&] { return log().contains(text); });
    }
    bool waitForStatuses(qsizetype n)
    {
        return waitFor([&] { return statuses.size() >= n; });
    }
    // Delivers the hand-overs queued for the runner's thread.
    static void deliver() { QCoreApplication::sendPostedEvents(); }

    QTemporaryDir dir;
    ManualClock clock;
    AlarmCommand runner{clock};
    QStringList statuses;
};

// Writes every argument and the event's variables, telling an empty variable from a missing one.
const QByteArray kRecordBody = R"(out="$(dirname "$0")/recorded"
{
    for v in KP36_EVENT KP36_TEMPERATURE KP36_LOW KP36_HIGH KP36_SERIAL KP36_TEST_INHERITED; do
        eval "echo \"$v=\${$v-<unset>}\""
    done
    for a in "$@"; do echo "arg [$a]"; done
} > "$out"
)";

// The processes of a group that still run (by /proc; a zombie that waits for its new parent is dead).
// The fields after the name in /proc/<pid>/stat: state, parent, group...; none for a process that is gone.
QList<QByteArray> statFields(const QString& pid)
{
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid), "");
    return stat.isEmpty() ? QList<QByteArray>{} : stat.mid(stat.lastIndexOf(')') + 2).split(' ');
}
bool isRunning(pid_t pid)
{
    const QList<QByteArray> fields = statFields(QString::number(pid));
    return !fields.isEmpty() && fields[0] != "Z";
}
QList<pid_t> runningMembers(pid_t group)
{
    QList<pid_t> members;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QList<QByteArray> fields = statFields(name);
        if (name.toInt() > 0 && fields.size() > 2 && fields[2].toInt() == group && fields[0] != "Z")
            members << name.toInt();
    }
    return members;
}
} // namespace

TEST_F(AlarmCommandTest, EventAndArgumentsArriveAsDataWithoutAShell)
{
    const QString record = script("record.sh", kRecordBody);
    // Quotes keep spaces, and what a shell would act on stays literal: no command separator, no pipe,
    // no redirection, no variable and no command substitution (which would leave a file behind).
    const QString substitution = "$(touch " + path("substituted") + ")";
    runner.setCommand(quoted(record) + R"( plain 'two words' "a;b" ';' '|' '>' out.txt && $HOME ")" +
                      substitution + "\" ''");
    qputenv("KP36_TEST_INHERITED", "kept");
    runner.trigger(kAlarm);
    ASSERT_TRUE(waitForStatuses(1));
    qunsetenv("KP36_TEST_INHERITED");
    EXPECT_EQ(recorded(), "KP36_EVENT=alarm\n"
                          "KP36_TEMPERATURE=31.5\n"
                          "KP36_LOW=10.0\n"
                          "KP36_HIGH=30.0\n"
                          "KP36_SERIAL=28FF0A1B2C3D4E5F\n"
                          "KP36_TEST_INHERITED=kept\n"
                          "arg [plain]\n"
                          "arg [two words]\n"
                          "arg [a;b]\n"
                          "arg [;]\n"
                          "arg [|]\n"
                          "arg [>]\n"
                          "arg [out.txt]\n"
                          "arg [&&]\n"
                          "arg [$HOME]\n"
                          "arg [" +
                              substitution +
                              "]\n"
                              "arg []\n");
    EXPECT_FALSE(QFile::exists(path("substituted")));
    EXPECT_FALSE(QFile::exists(path("out.txt")));
    EXPECT_EQ(statuses, QStringList{status(Texts::AlarmCommandEventAlarm, exitCode(0))});

    // A failure has no reading: the variable is there and empty.
    runner.setCommand(quoted(record));
    runner.trigger(kFailure);
    ASSERT_TRUE(waitForStatuses(2));
    EXPECT_EQ(recorded(), "KP36_EVENT=failure\n"
                          "KP36_TEMPERATURE=\n"
                          "KP36_LOW=10.0\n"
                          "KP36_HIGH=30.0\n"
                          "KP36_SERIAL=28FF0A1B2C3D4E5F\n"
                          "KP36_TEST_INHERITED=<unset>\n");
}

TEST_F(AlarmCommandTest, NumbersKeepTheDecimalPointUnderACommaLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8") && !std::setlocale(LC_ALL, "ru_RU.utf8"))
        GTEST_SKIP() << "no Russian locale installed";
    QLocale::setDefault(QLocale(QLocale::Russian));
    runner.setCommand(quoted(script("record.sh", kRecordBody)));
    runner.trigger({AlarmEvent::Kind::Alarm, -10.0625, -12.5, 30.0, kSerial});
    const bool ran = waitForStatuses(1);
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(ran);
    EXPECT_TRUE(
        readAll(path("recorded"))
            .startsWith("KP36_EVENT=alarm\nKP36_TEMPERATURE=-10.0625\nKP36_LOW=-12.5\nKP36_HIGH=30.0\n"));
}

TEST_F(AlarmCommandTest, OneRunAtATimeAndOnlyTheLatestWaits)
{
    // The alarm's run holds until the test lets it go; the others end at once.
    runner.setCommand(quoted(script("gate.sh", "echo \"start $KP36_EVENT\" >> \"$log\"\n"
                                               "if [ \"$KP36_EVENT\" = alarm ]; then\n"
                                               "    while [ ! -e \"$(dirname \"$0\")/release\" ]; do "
                                               "sleep 0.02; done\n"
                                               "fi\n"
                                               "echo \"end $KP36_EVENT\" >> \"$log\"\n")));
    // From the measuring side, three at once: the first runs, the second waits, the third replaces it.
    std::thread([this] {
        runner.trigger(kAlarm);
        runner.trigger(kFailure);
        runner.trigger(kNormal);
    }).join();
    deliver();
    ASSERT_TRUE(waitForLog("start alarm\n"));
    // And one more while the first still runs: it replaces the waiting one again.
    runner.trigger(kFailure);
    deliver();
    writeFile(path("release"), "");
    ASSERT_TRUE(waitForStatuses(2));
    EXPECT_EQ(log(), "start alarm\nend alarm\nstart failure\nend failure\n");
    EXPECT_EQ(statuses, (QStringList{status(Texts::AlarmCommandEventAlarm, exitCode(0)),
                                     status(Texts::AlarmCommandEventFailure, exitCode(0))}));
}

// Several sensors on one bus: each one's event waits of its own, so one sensor's alarm never takes the
// place of another's; a later event of the same sensor still replaces its waiting one.
TEST_F(AlarmCommandTest, EachSensorsEventWaitsOfItsOwn)
{
    const QString a = kSerial;
    const QString b = QStringLiteral("10A1B2C3D4E5F6A7");
    const QString c = QStringLiteral("22B0C1D2E3F40516");
    runner.setCommand(quoted(script("gate.sh", "echo \"$KP36_EVENT $KP36_SERIAL\" >> \"$log\"\n"
                                               "if [ \"$KP36_EVENT $KP36_SERIAL\" = \"alarm " +
                                                   a.toUtf8() +
                                                   "\" ]; then\n"
                                                   "    while [ ! -e \"$(dirname \"$0\")/release\" ]; do "
                                                   "sleep 0.02; done\n"
                                                   "fi\n")));
    runner.trigger(kAlarm);
    deliver();
    ASSERT_TRUE(waitForLog("alarm " + a.toUtf8() + "\n"));
    // While the first sensor's run holds: the second alarms, the first comes back to normal, the third
    // fails and the first fails after all (which takes the place of its normal).
    std::thread([&] {
        runner.trigger({AlarmEvent::Kind::Alarm, 31.0, 10.0, 30.0, b});
        runner.trigger({AlarmEvent::Kind::Normal, 29.0, 10.0, 30.0, a});
        runner.trigger({AlarmEvent::Kind::Failure, 0.0, 10.0, 30.0, c});
        runner.trigger({AlarmEvent::Kind::Failure, 0.0, 10.0, 30.0, a});
    }).join();
    deliver();
    writeFile(path("release"), "");
    ASSERT_TRUE(waitForStatuses(4));
    EXPECT_EQ(log(), "alarm " + a.toUtf8() + "\nalarm " + b.toUtf8() + "\nfailure " + a.toUtf8() +
                         "\nfailure " + c.toUtf8() + "\n");
}

TEST_F(AlarmCommandTest, ARunPastTheTimeLimitIsEndedAndTheWaitingOneStarts)
{
    // The alarm's run outlives SIGTERM (it notes it and goes on), so only SIGKILL ends it. The shell's
    // notes of its killed sleeps go nowhere, so the status has no error line.
    runner.setCommand(quoted(script("stubborn.sh", "trap 'echo term >> \"$log\"' TERM\n"
                                                   "echo \"start $KP36_EVENT\" >> \"$log\"\n"
                                                   "if [ \"$KP36_EVENT\" = alarm ]; then\n"
                                                   "    while :; do sleep 0.05; done 2>/dev/null\n"
                                                   "fi\n"
                                                   "echo \"end $KP36_EVENT\" >> \"$log\"\n")));
    runner.trigger(kAlarm);
    deliver();
    ASSERT_TRUE(waitForLog("start alarm\n"));
    runner.trigger(kNormal);
    deliver();
    EXPECT_EQ(clock.Delays, std::vector<int>{AlarmCommand::kTimeLimitMs});

    clock.fire(); // the time limit: SIGTERM
    ASSERT_TRUE(waitForLog("term\n"));
    EXPECT_TRUE(statuses.isEmpty());
    clock.fire(); // the grace: SIGKILL
    ASSERT_TRUE(waitForStatuses(2));
    EXPECT_EQ(log(), "start alarm\nterm\nstart normal\nend normal\n");
    EXPECT_EQ(statuses,
              (QStringList{status(Texts::AlarmCommandEventAlarm, Texts::AlarmCommandTimedOut.arg(30)),
                           status(Texts::AlarmCommandEventNormal, exitCode(0))}));
    // Each run's end gives what it left a grace too.
    EXPECT_EQ(clock.Delays,
              (std::vector<int>{AlarmCommand::kTimeLimitMs, AlarmCommand::kGraceMs, AlarmCommand::kGraceMs,
                                AlarmCommand::kTimeLimitMs, AlarmCommand::kGraceMs}));
}

TEST_F(AlarmCommandTest, EndingARunEndsWhatItStarted)
{
    // A shell the user called leaves a child of its own behind, which must not outlive the run.
    runner.setCommand("/bin/sh -c 'sleep 60 & echo $! > " + quoted(path("child")).replace("'", "\"") +
                      "; wait'");
    runner.trigger(kAlarm);
    deliver();
    ASSERT_TRUE(waitFor([&] { return readAll(path("child"), "").endsWith('\n'); }));
    const pid_t child = readAll(path("child")).trimmed().toInt();
    ASSERT_GT(child, 0);
    clock.fire();
    ASSERT_TRUE(waitForStatuses(1));
    EXPECT_EQ(statuses.front(), status(Texts::AlarmCommandEventAlarm, Texts::AlarmCommandTimedOut.arg(30)));
    EXPECT_TRUE(waitFor([&] { return !isRunning(child); }));
}

TEST_F(AlarmCommandTest, NothingARunStartedOutlivesItsEnd)
{
    // The command returns at once and leaves a child in its group: one that SIGTERM ends, or one that
    // ignores SIGTERM. It notes its group (its own id) for the test.
    const QString note = quoted(path("group")).replace(u'\'', u'"');
    const QString obeying = "/bin/sh -c 'sleep 100 & echo $$ > " + note + "; exit 0'";
    // (Ignored before the child starts, which inherits it: no SIGTERM can come first.)
    const QString stubborn = "/bin/sh -c 'trap \"\" TERM; sleep 100 & echo $$ > " + note + "; exit 0'";
    const auto runOnce = [&](const QString& line) -> pid_t {
        QFile::remove(path("group"));
        const qsizetype before = statuses.size();
        runner.setCommand(line);
        runner.trigger(kAlarm);
        if (!waitForStatuses(before + 1))
            return 0;
        EXPECT_EQ(statuses.back(), status(Texts::AlarmCommandEventAlarm, exitCode(0)));
        return readAll(path("group")).trimmed().toInt();
    };

    // A normal end: SIGTERM at once, no clock needed.
    const pid_t first = runOnce(obeying);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(waitFor([&] { return runningMembers(first).isEmpty(); })) << runningMembers(first).size();

    // SIGTERM ignored: the child is there until the grace, then SIGKILL ends it.
    const pid_t second = runOnce(stubborn);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(waitFor([&] { return runningMembers(second).size() == 1; }));
    EXPECT_EQ(clock.Delays.back(), AlarmCommand::kGraceMs);
    clock.fire();
    EXPECT_TRUE(waitFor([&] { return runningMembers(second).isEmpty(); }));

    // The program closes within the grace: stop() ends it.
    const pid_t third = runOnce(stubborn);
    ASSERT_GT(third, 0);
    ASSERT_TRUE(waitFor([&] { return runningMembers(third).size() == 1; }));
    runner.stop();
    EXPECT_TRUE(runningMembers(third).isEmpty());
    clock.fire(); // the grace that stop() has already seen to does nothing
}

TEST_F(AlarmCommandTest, OutcomeAndFirstErrorLine)
{
    struct Case
    {
        const char* body;
        QString outcome;
    };
    const QString longLine = QString(200, u'x') + u'…';
    const Case cases[] = {
        {"exit 0\n", exitCode(0)},
        // The first line of standard error, trimmed; later lines are dropped.
        {"echo '  датчик не отвечает ' >&2\necho second >&2\nexit 3\n",
         exitCode(3) + " — датчик не отвечает"},
        // Blank lines before it do not count, and a last line needs no newline.
        {"printf '\\n   \\nno newline' >&2\n", exitCode(0) + " — no newline"},
        // Only printable text: escape sequences whole, other control characters and a direction
        // override gone, a tab as a space, undecodable bytes as U+FFFD.
        {"printf '\\033[1;31mAlarm!\\033[0m\\tcode\\a 7\\r\\001 \\377\\376 \\342\\200\\256done\\n' >&2\n",
         exitCode(0) + " — Alarm! code 7 \uFFFD\uFFFD done"},
        // The first 4 KiB are read, no more: a line ending just at the limit is whole, one past it cut.
        {"head -c 4092 /dev/zero | tr '\\0' '\\n' >&2\necho last >&2\n", exitCode(0) + " — last"},
        {"head -c 4093 /dev/zero | tr '\\0' '\\n' >&2\necho last >&2\n", exitCode(0) + " — las"},
        // A flood of error output (100 MB) is cut off at the limit: the writer ends by SIGPIPE, the
        // command goes on, and the hint is cut down.
        {"head -c 100000000 /dev/zero | tr '\\0' x >&2\nexit 2\n", exitCode(2) + " — " + longLine},
        // A command that floods it itself ends there, and says why.
        {"exec yes 'flood' >&2\n", Texts::AlarmCommandErrorOutputCut.arg(4) + " — flood"},
        // Standard input is closed, so a command that reads it goes on at once.
        {"cat\nexit 4\n", exitCode(4)},
        {"echo dying >&2\nkill -KILL $$\n", Texts::AlarmCommandCrashed + " — dying"},
    };
    qsizetype n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        runner.setCommand(quoted(script(QStringLiteral("case%1.sh").arg(n), c.body)));
        runner.trigger(kAlarm);
        ASSERT_TRUE(waitForStatuses(++n));
        EXPECT_EQ(statuses.back(), status(Texts::AlarmCommandEventAlarm, c.outcome));
        EXPECT_EQ(runner.status(), statuses.back());
    }
}

TEST_F(AlarmCommandTest, CommandsThatCannotRun)
{
    writeFile(path("not-executable"), "#!/bin/sh\n");
    struct Case
    {
        QString line;
        QString outcome;
    };
    const Case cases[] = {
        {"/nonexistent/kp36-missing --flag", Texts::AlarmCommandNotFound.arg("/nonexistent/kp36-missing")},
        {"kp36-no-such-program-anywhere", Texts::AlarmCommandNotFound.arg("kp36-no-such-program-anywhere")},
        {quoted(path("not-executable")), Texts::AlarmCommandNotStarted.arg(path("not-executable"))},
        {quoted(dir.path()), Texts::AlarmCommandNotStarted.arg(dir.path())},
        {"notify-send 'open", Texts::CommandUnclosedSingleQuote},
    };
    qsizetype n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        runner.setCommand(c.line);
        runner.trigger(kAlarm);
        ASSERT_TRUE(waitForStatuses(++n));
        EXPECT_EQ(statuses.back(), status(Texts::AlarmCommandEventAlarm, c.outcome));
    }

    // A run that could not start still lets the waiting event run.
    runner.setCommand("/nonexistent/kp36-missing");
    runner.trigger(kAlarm);
    runner.trigger(kNormal);
    ASSERT_TRUE(waitForStatuses(n + 2));
    EXPECT_EQ(statuses.mid(n), (QStringList{status(Texts::AlarmCommandEventAlarm, cases[0].outcome),
                                            status(Texts::AlarmCommandEventNormal, cases[0].outcome)}));
}

TEST_F(AlarmCommandTest, NoCommandDropsTheEvent)
{
    runner.setCommand(" \t");
    runner.trigger(kAlarm);
    deliver();
    runner.setCommand(quoted(script("record.sh", kRecordBody)));
    runner.trigger(kNormal);
    ASSERT_TRUE(waitForStatuses(1));
    EXPECT_EQ(statuses, QStringList{status(Texts::AlarmCommandEventNormal, exitCode(0))});
}

TEST_F(AlarmCommandTest, StopEndsTheRunSoonAndLeavesNoProcess)
{
    // Ignores SIGTERM, so stopping has to go on to SIGKILL.
    runner.setCommand(quoted(script("stubborn.sh", "trap '' TERM\n"
                                                   "echo \"$$\" >> \"$log\"\n"
                                                   "while :; do sleep 0.05; done\n")));
    runner.trigger(kAlarm);
    deliver();
    ASSERT_TRUE(waitForLog("\n"));
    const pid_t pid = log().trimmed().toInt();
    runner.trigger(kNormal);
    deliver();

    QElapsedTimer timer;
    timer.start();
    runner.stop();
    EXPECT_LT(timer.elapsed(), 2000);
    // Reaped, not a zombie: a zombie still takes signals.
    errno = 0;
    EXPECT_NE(::kill(pid, 0), 0);
    EXPECT_EQ(errno, ESRCH);

    // Neither the waiting event nor a later one runs, and the ended run says nothing.
    runner.trigger(kFailure);
    deliver();
    QCoreApplication::processEvents();
    EXPECT_EQ(log(), QByteArray::number(pid) + "\n");
    EXPECT_TRUE(statuses.isEmpty());
}
