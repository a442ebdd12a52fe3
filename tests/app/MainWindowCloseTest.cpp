// A close request always wins: whatever box or dialog waits for an answer, a termination signal or the
// exit command dismisses it and the program closes the normal way (adapter closed, settings written).
#include "MenuClicks.h"
#include "WaitFor.h"
#include "WindowTestBase.h"

#include "app/MainWindow.h"
#include "app/TrayIcon.h"
#include "core/Texts.h"
#include "datafile/DataFile.h"
#include "platform/SessionSignals.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>

namespace {
class MainWindowCloseTest : public WindowTestBase
{
public:
    void failToOpenPorts() { adapter.initResult = 0; }
    void makeWindow()
    {
        window = std::make_unique<MainWindow>(state, adapter, clock, messages, sound, settings, &dataFile);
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

    // The options dialog changes it; logging stays off.
    DataFile dataFile{state, clock, messages};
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
};

const BoxCase kBoxCases[] = {
    // "Порт COMn недоступен!" during the search at the first showing.
    {"PortUnavailable", [](MainWindowCloseTest& t) { t.failToOpenPorts(); }, [](MainWindow& w) { w.show(); },
     Request::Signal},
    // The demonstration question after a search that found nothing.
    {"DemonstrationQuestion", [](MainWindowCloseTest&) {}, [](MainWindow& w) { w.onStartStopClicked(); },
     Request::Signal},
    {"DemonstrationQuestionExitCommand", [](MainWindowCloseTest&) {},
     [](MainWindow& w) { w.onStartStopClicked(); }, Request::ExitCommand},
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
    EXPECT_TRUE(QFile::exists(settings.filePath));
}

INSTANTIATE_TEST_SUITE_P(Boxes, CloseDuringBox, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
// Who closes the window when its settings cannot be written.
enum class Closer {
    User,           // the close command; the box is answered
    UserThenSignal, // the close command, and the session ends while the box waits
    Signal,         // the session ends; nobody is there to answer a box
};

struct UnsavedCase
{
    const char* name;
    Closer closer;
    int dismissed;       // boxes closed unanswered
    int toStandardError; // reports that went to standard error instead of a box
};

// A store that cannot be written is reported once, with its path, and does not stop the closing.
const UnsavedCase kUnsavedCases[] = {
    // The box is shown and answered.
    {"CloseCommand", Closer::User, 0, 0},
    // The box is dismissed unanswered.
    {"SignalWhileTheBoxWaits", Closer::UserThenSignal, 1, 0},
    // No box: the report goes to standard error.
    {"Signal", Closer::Signal, 0, 1},
};

class UnwritableSettings : public MainWindowCloseTest, public ::testing::WithParamInterface<UnsavedCase>
{
};
} // namespace

TEST_P(UnwritableSettings, AreReportedOnceAndTheWindowClosesNormally)
{
    const UnsavedCase& c = GetParam();
    makeSettingsUnwritable();
    makeWindow();
    MainWindow& w = *window;
    EXPECT_EQ(state.Port, 1) << "the defaults";
    w.show();
    SessionSignals session([&w] { w.requestClose(true); });
    switch (c.closer) {
    case Closer::User:
        w.close();
        break;
    case Closer::UserThenSignal:
        messages.holdOpen = true;
        messages.whileHeld = [] { std::raise(SIGTERM); };
        w.close();
        break;
    case Closer::Signal:
        std::raise(SIGTERM);
        break;
    }
    ASSERT_TRUE(waitFor([&] { return closedNormally(); }));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.session().thread(), nullptr);
    EXPECT_EQ(state.Measuring, 0);
    EXPECT_FALSE(QFile::exists(settings.filePath));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(messages.shown[0].text.contains(settings.filePath));
    EXPECT_EQ(messages.dismissed, c.dismissed);
    EXPECT_EQ(messages.openBoxes(), 0);
    EXPECT_EQ(messages.toStandardError, c.toStandardError);
}

INSTANTIATE_TEST_SUITE_P(Closers, UnwritableSettings, ::testing::ValuesIn(kUnsavedCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(state.shown().SensorFound, 0);
    EXPECT_TRUE(QFile::exists(settings.filePath));
}

namespace {
// A desktop chooser opened from a dialog, and what the user did to open it.
struct ChooserCase
{
    const char* name;
    const char* menu;
    const char* command;
    std::function<void(QDialog&)> openChooser; // inside the dialog the command opened
    const char* chooserClass;
};

const ChooserCase kChooserCases[] = {
    {"ColourChooser", "Настройки", "Датчик...",
     [](QDialog& d) {
         QTest::mouseDClick(d.findChild<QWidget*>(QStringLiteral("chartCurveSwatch")), Qt::LeftButton, {},
                            QPoint(12, 12));
     },
     "QColorDialog"},
    {"FileChooser", "Настройки", "Параметры...",
     [](QDialog& d) {
         d.findChild<QRadioButton*>(QStringLiteral("chosenFileRadio"))->click();
         d.findChild<QToolButton*>(QStringLiteral("browseButton"))->click();
     },
     "QFileDialog"},
};

class CloseDuringChooser : public MainWindowCloseTest, public ::testing::WithParamInterface<ChooserCase>
{
};
} // namespace

TEST_P(CloseDuringChooser, ClosesTheChooserItsDialogAndTheProgram)
{
    const ChooserCase& c = GetParam();
    makeWindow();
    MainWindow& w = *window;
    SessionSignals session([&w] { w.requestClose(true); });
    // Each step once its window is the one waiting: the dialog opens the chooser, the chooser gets the
    // signal.
    QDialog* dialog = nullptr;
    QString chooser;
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!dialog) {
            dialog = qobject_cast<QDialog*>(modal);
            QTimer::singleShot(0, [&] { c.openChooser(*dialog); });
        } else if (modal != dialog && chooser.isEmpty()) {
            chooser = QString::fromLatin1(modal->metaObject()->className());
            std::raise(SIGTERM);
        }
    });
    steps.start(10);

    clickItem(menuTitled(w, QString::fromUtf8(c.menu)), QString::fromUtf8(c.command));
    ASSERT_TRUE(waitFor([&] { return closedNormally(); }));
    EXPECT_EQ(chooser, QLatin1String(c.chooserClass));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFile::exists(settings.filePath));
}

INSTANTIATE_TEST_SUITE_P(Choosers, CloseDuringChooser, ::testing::ValuesIn(kChooserCases),
                         [](const auto& info) { return std::string(info.param.name); });
