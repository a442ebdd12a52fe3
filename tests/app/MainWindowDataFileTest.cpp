#include "FakeAdapter.h"
#include "FakeAlarmSound.h"
#include "FakeClock.h"
#include "MessageAnswerer.h"
#include "PrivateDataHome.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "app/MainWindow.h"
#include "app/TrayIcon.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "datafile/DataFile.h"
#include "platform/Folders.h"
#include "platform/SessionSignals.h"
#include "sensor/MeasuringThread.h"
#include "ui_MainWindow.h"

#include <QSystemTrayIcon>
#include <QTimer>

#include <csignal>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The main window with a real data file, its data folder in the test's own place.
class MainWindowDataFileTest : public ::testing::Test
{
protected:
    MainWindowDataFileTest()
    {
        dataFile.setFormats({QLocale::c(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("H:mm:ss")});
        dataFile.setEndProgram([this] { ++ends; });
        // A DS18B20 reading 25.0625 °C, found without the detection dialog.
        adapter.steady.bytes = {0x91, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x0F, 0x10};
    }

    std::unique_ptr<MainWindow> makeWindow()
    {
        auto w = std::make_unique<MainWindow>(state, adapter, clock, messages, sound, settings, &dataFile);
        dataFile.setCloseMainWindow([w = w.get()] { w->close(); });
        dataFile.setStopMeasuring([w = w.get()] { w->measuringFailed(); });
        return w;
    }
    void startWithSensor(MainWindow& w)
    {
        state.shown().SensorFound = 1;
        state.shown().SensorType = kSensorDS18B20;
        w.onStartStopClicked();
    }
    QString dayFile(const char* name) const
    {
        return dataHome.path() + QLatin1Char('/') + Folders::programName() + QStringLiteral("/DATA/") +
               QLatin1String(name);
    }
    static QByteArrayList lines(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QByteArrayList l = f.readAll().split('\n');
        l.removeLast(); // after the last line end
        return l;
    }

    PrivateDataHome dataHome;
    QTemporaryDir settingsDir;
    ProgramState state;
    FakeAdapter adapter;
    FakeClock clock{QDateTime(QDate(2015, 12, 14), QTime(9, 5, 3))};
    MessageAnswerer messages;
    SettingsLocation settings{settingsDir.filePath(QStringLiteral("settings.reg")),
                              QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36")};
    DataFile dataFile{state, clock, messages};
    FakeAlarmSound sound;
    int ends = 0;

private:
};

TEST_F(MainWindowDataFileTest, StartUpOpensTheDaysFileTheLoopWritesAndClosingClosesIt)
{
    auto window = makeWindow();
    const QString path = dayFile("14-12-2015.csv");
    ASSERT_TRUE(dataFile.isOpen());
    EXPECT_EQ(state.FileSave, path);

    startWithSensor(*window);
    ASSERT_TRUE(waitFor([&] { return lines(path).size() >= 3; }));
    window->close();
    EXPECT_FALSE(dataFile.isOpen());
    EXPECT_EQ(window->session().thread(), nullptr);

    const QByteArrayList written = lines(path);
    for (const QByteArray& line : written)
        EXPECT_TRUE(line.endsWith(",25.1,-55.0,125.0\r")) << line.constData();
    EXPECT_TRUE(written.front().startsWith("9:05:0")) << written.front().constData();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ends, 0);
}

struct OpenFailureCase
{
    const char* name;
    QTime startTime;         // on 14 December 2015
    bool measuring;          // the measuring loop runs, and opens the next day's file at midnight
    const char* failingFile; // a folder stands where it belongs, so it cannot be opened
    bool programEnds;        // the program is ended at once
    bool windowCloses;       // the window closes the normal way: loop ended, settings written
    bool dayWritten;         // lines went into the 14th's file first
};

// A day's file that cannot be opened is reported, with its path, and the program does not go on.
const OpenFailureCase kOpenFailureCases[] = {
    // At start-up, before the window is up: the program ends there.
    {"AtStartUp", QTime(9, 5, 3), false, "14-12-2015.csv", true, false, false},
    // At midnight, the new day's file: the loop ends and the window closes.
    {"AtMidnight", QTime(23, 59, 58), true, "15-12-2015.csv", false, true, true},
};

class DayFileThatCannotBeOpened : public MainWindowDataFileTest,
                                  public ::testing::WithParamInterface<OpenFailureCase>
{
};

TEST_P(DayFileThatCannotBeOpened, IsReportedAndTheProgramDoesNotGoOn)
{
    const OpenFailureCase& c = GetParam();
    clock.set(QDateTime(QDate(2015, 12, 14), c.startTime));
    ASSERT_TRUE(QDir().mkpath(dayFile(c.failingFile)));
    auto window = makeWindow();
    if (c.measuring) {
        startWithSensor(*window);
        ASSERT_TRUE(
            waitFor([&] { return !messages.shown.empty() && window->session().thread() == nullptr; }));
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, Texts::DataFileFailed.arg(dayFile(c.failingFile)));
    EXPECT_EQ(window->session().thread(), nullptr);
    EXPECT_EQ(ends, c.programEnds ? 1 : 0);
    EXPECT_EQ(QFile::exists(settings.filePath), c.windowCloses);
    EXPECT_EQ(!lines(dayFile("14-12-2015.csv")).isEmpty(), c.dayWritten);
}

INSTANTIATE_TEST_SUITE_P(When, DayFileThatCannotBeOpened, ::testing::ValuesIn(kOpenFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowDataFileTest, FullDiskStopsMeasuringVisiblyAndStartWorksAgainOnceThereIsRoom)
{
    const SmallDisk small(dataHome.path());
    if (!small.mounted())
        GTEST_SKIP() << "mounting a small tmpfs takes root";
    auto window = makeWindow();
    MainWindow& w = *window;
    const QString path = dayFile("14-12-2015.csv");
    ASSERT_TRUE(dataFile.isOpen());
    // Most of the disk is taken by another file.
    const QString filler = dataHome.path() + QStringLiteral("/filler");
    writeFile(filler, QByteArray(qsizetype{12} * 1024, 'x'));

    startWithSensor(w);
    ASSERT_TRUE(waitFor([&] { return !messages.shown.empty() && w.session().thread() == nullptr; }));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, Texts::DataWriteFailed.arg(path, qt_error_string(ENOSPC)));
    // The window is in the stopped state, as the stop command leaves it.
    EXPECT_EQ(state.Measuring, 0);
    EXPECT_EQ(w.ui().startStopButton->text(), Texts::Start);
    EXPECT_EQ(w.ui().startStopAction->text(), Texts::Start);
    EXPECT_TRUE(w.ui().resetAction->isEnabled());
    EXPECT_TRUE(w.ui().portMenu->isEnabled());
    EXPECT_EQ(w.applicationTitle(), QStringLiteral("KP36"));
    EXPECT_EQ(w.tray().icon().icon().pixmap(16, 16).toImage(), w.windowIcon().pixmap(16, 16).toImage());
    EXPECT_EQ(ends, 0);
    for (const QByteArray& line : lines(path))
        EXPECT_TRUE(line.endsWith(",25.1,-55.0,125.0\r")) << "only whole lines: " << line.constData();

    // Room again: measuring starts and logs as before.
    ASSERT_TRUE(QFile::remove(filler));
    const qsizetype before = lines(path).size();
    w.onStartStopClicked();
    ASSERT_TRUE(waitFor([&] { return lines(path).size() >= before + 2; }));
    w.onStartStopClicked();
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(MainWindowDataFileTest, ACloseDuringTheOptionsClosesOnceWithSettingsWrittenAndTheFileClosed)
{
    auto window = makeWindow();
    const QString path = dayFile("14-12-2015.csv");
    startWithSensor(*window);
    ASSERT_TRUE(waitFor([&] { return lines(path).size() >= 2; }));
    SessionSignals session([w = window.get()] { w->requestClose(true); });
    // The session ends while the options are open.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    window->onOptionsClicked();
    ASSERT_TRUE(waitFor([&] { return !dataFile.isOpen() && QFile::exists(settings.filePath); }));
    EXPECT_EQ(window->session().thread(), nullptr);
    EXPECT_EQ(state.Measuring, 0);
    EXPECT_EQ(adapter.calls().count(QStringLiteral("kpDone")), 1) << "the closing ran once";
    EXPECT_TRUE(messages.shown.empty());
}
} // namespace
