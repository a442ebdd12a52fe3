// A close request always wins: whatever box or dialog waits for an answer, a termination signal or the
// exit command dismisses it and the program closes the normal way (adapter closed, settings written).
#include "FakeAlarmSound.h"
#include "WaitFor.h"
#include "WindowTestBase.h"

#include "MainWindow.h"
#include "SessionSignals.h"
#include "Texts.h"
#include "TrayIcon.h"

#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

#include <csignal>

namespace {
class MainWindowCloseTest : public WindowTestBase
{
public:
    void failToOpenPorts() { adapter.initResult = 0; }
    void makeWindow()
    {
        window = std::make_unique<MainWindow>(state, adapter, clock, messages, sound, settings);
    }

    // Settings that cannot be written: their folder's name is taken by a file.
    void makeSettingsUnwritable()
    {
        QFile blocker(settingsDir.filePath(QStringLiteral("kp36")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    bool closedNormally() const
    {
        const QStringList calls = adapter.calls();
        const bool settingsHandled = QFile::exists(settings.filePath) || settingsBoxes() > 0;
        return !calls.isEmpty() && calls.last() == QStringLiteral("kpDone") && settingsHandled;
    }
    int settingsBoxes() const
    {
        int n = 0;
        for (const auto& shown : messages.shown)
            n += shown.text.startsWith(QStringLiteral("Не удалось сохранить настройки")) ? 1 : 0;
        return n;
    }

    FakeAlarmSound sound;
    std::unique_ptr<MainWindow> window;
};

QAction* exitItem(MainWindow& w)
{
    for (QAction* a : w.tray().menu().actions())
        if (a->text() == QStringLiteral("Выход"))
            return a;
    return nullptr;
}

enum class Request { Signal, ExitCommand };

struct BoxCase
{
    const char* name;
    std::function<void(MainWindowCloseTest&)> setUp;
    // What the user did that brought up the box.
    std::function<void(MainWindow&)> act;
    Request request;
    bool settingsWritable;
};

const BoxCase kBoxCases[] = {
    // "Порт COMn недоступен!" during the search at the first showing.
    {"PortUnavailable", [](MainWindowCloseTest& t) { t.failToOpenPorts(); }, [](MainWindow& w) { w.show(); },
     Request::Signal, true},
    // The demonstration question after a search that found nothing.
    {"DemonstrationQuestion", [](MainWindowCloseTest&) {}, [](MainWindow& w) { w.onStartStopClicked(); },
     Request::Signal, true},
    {"DemonstrationQuestionExitCommand", [](MainWindowCloseTest&) {},
     [](MainWindow& w) { w.onStartStopClicked(); }, Request::ExitCommand, true},
    // The settings-not-saved box of the closing itself.
    {"SettingsNotSaved", [](MainWindowCloseTest& t) { t.makeSettingsUnwritable(); },
     [](MainWindow& w) { w.close(); }, Request::Signal, false},
};

class CloseDuringBox : public MainWindowCloseTest, public ::testing::WithParamInterface<BoxCase>
{
};
} // namespace

TEST_P(CloseDuringBox, DismissesTheBoxThatWaitsAndClosesNormally)
{
    const BoxCase& c = GetParam();
    c.setUp(*this);
    makeWindow();
    MainWindow& w = *window;
    SessionSignals session([&w] { w.requestClose(true); });
    messages.holdOpen = true;
    messages.whileHeld = [&] {
        if (c.request == Request::Signal)
            std::raise(SIGTERM);
        else
            exitItem(w)->trigger();
    };

    c.act(w);
    ASSERT_TRUE(waitFor([&] { return closedNormally(); }));
    EXPECT_EQ(messages.dismissed, 1);
    EXPECT_EQ(messages.openBoxes(), 0);
    EXPECT_EQ(w.session().thread(), nullptr) << "a dismissed question starts nothing";
    EXPECT_EQ(state.Measuring, 0);
    EXPECT_EQ(QFile::exists(settings.filePath), c.settingsWritable);
}

INSTANTIATE_TEST_SUITE_P(Boxes, CloseDuringBox, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowCloseTest, ASignalCloseReportsUnsavedSettingsOnStandardError)
{
    makeSettingsUnwritable();
    makeWindow();
    MainWindow& w = *window;
    w.show();
    SessionSignals session([&w] { w.requestClose(true); });
    std::raise(SIGTERM);
    ASSERT_TRUE(waitFor([&] { return closedNormally(); }));
    EXPECT_EQ(messages.toStandardError, 1) << "nobody is there to answer a box";
    EXPECT_EQ(messages.dismissed, 0);
}

TEST_F(MainWindowCloseTest, ACloseDuringTheSearchEndsItWithoutWaitingForTheAttempts)
{
    makeWindow();
    MainWindow& w = *window;
    SessionSignals session([&w] { w.requestClose(true); });
    // The close comes while the first attempt asks for the serial number.
    adapter.onReadSN = [] { std::raise(SIGTERM); };
    w.show();
    ASSERT_TRUE(waitFor([&] { return closedNormally(); }));
    EXPECT_LE(adapter.calls().count(QStringLiteral("kpReadSN")), 2);
    EXPECT_EQ(state.SensorFound, 0);
    EXPECT_TRUE(QFile::exists(settings.filePath));
}
