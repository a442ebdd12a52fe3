// The real program, started as a user starts it, on a thermometer of the kernel's 1-Wire bus whose reads
// never return (a stuck bus): it keeps measuring, and a termination signal still closes it the normal
// way, at once.
#include "FakeW1Tree.h"
#include "WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kDevice = "28-0000075d0a1b";

// How many of the program's open files are this one: its reads of it under way.
int openedBy(qint64 pid, const std::filesystem::path& file)
{
    int n = 0;
    std::error_code ignored;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored))
        n += std::filesystem::read_symlink(fd.path(), ignored) == file ? 1 : 0;
    return n;
}

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(text) == text.size();
}
} // namespace

TEST(W1StuckSensorProgram, TerminationSignalEndsItAtOnceWhileAReadNeverReturns)
{
    QTemporaryDir home;
    FakeW1Tree tree;
    tree.addDevice(kDevice);
    const std::string w1Slave = tree.path(kDevice, "w1_slave");
    ASSERT_EQ(::mkfifo(w1Slave.c_str(), 0644), 0);
    // Held open and never written to: the program's read() blocks, as the kernel's does on a stuck bus.
    const int silentKernel = ::open(w1Slave.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(silentKernel, 0);

    // The sensor on COM97 is measured from the start. The program keeps its settings under its file name.
    const QString program = QStringLiteral(KP36_PROGRAM);
    const QString settings = home.filePath(QStringLiteral("config/")) + QFileInfo(program).fileName() +
                             QStringLiteral("/settings.reg");
    ASSERT_TRUE(writeFile(settings, "Windows Registry Editor Version 5.00\n\n"
                                    "[HKEY_CURRENT_USER\\Software\\kp36\\GENERAL]\n"
                                    "\"AutoRun\"=dword:00000001\n"
                                    "\"PORT\"=dword:00000061\n"));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.remove(QStringLiteral("KP36_PORTS"));
    QProcess kp36;
    kp36.setProcessEnvironment(environment);
    kp36.setProcessChannelMode(QProcess::MergedChannels);
    kp36.start(program, {});
    ASSERT_TRUE(kp36.waitForStarted());

    // Measuring: a read has stuck, and the next reading has started one of its own beside it.
    const auto stuckReads = [&] { return openedBy(kp36.processId(), std::filesystem::canonical(w1Slave)); };
    EXPECT_TRUE(waitFor([&] { return stuckReads() >= 2; }, 30000)) << "reads of w1_slave: " << stuckReads();

    QElapsedTimer closing;
    closing.start();
    ::kill(static_cast<pid_t>(kp36.processId()), SIGTERM);
    const bool ended = kp36.waitForFinished(10000);
    const qint64 closingMs = closing.elapsed();
    if (!ended) {
        kp36.kill();
        kp36.waitForFinished();
    }
    ::close(silentKernel);
    ASSERT_TRUE(ended) << "still running 10 s after SIGTERM";
    EXPECT_EQ(kp36.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kp36.exitCode(), 0) << kp36.readAll().toStdString();
    // The measuring thread ends within one read's allowance, and nothing waits for the stuck reads.
    EXPECT_LT(closingMs, 5000);
    RecordProperty("closingMs", std::to_string(closingMs));

    // Written at closing: every setting, not only those the file held.
    QFile written(settings);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("\"PORT\"=dword:00000061")) << text.toStdString();
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\kp36\\COLORS]")) << text.toStdString();
}
