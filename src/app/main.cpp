// KP36: composes the program from its parts and runs it until the main window closes, or without a
// window until a termination signal.
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/SensorSettings.h"
#include "core/Texts.h"
#include "core/VersionInfo.h"
#include "datafile/DataFile.h"
#include "display/AlarmSound.h"
#include "mqtt/PluginMqttConnection.h"
#include "platform/ApplicationTitle.h"
#include "platform/Folders.h"
#include "platform/Language.h"
#include "platform/MessageBoxes.h"
#include "platform/RealClock.h"
#include "platform/SessionSignals.h"
#include "run/HeadlessRun.h"
#include "run/RunOutlets.h"
#include "secrets/PasswordStore.h"
#include "sensor/KernelBinding.h"
#include "settings/SettingsStore.h"

#include <QApplication>

#include <cstdio>

namespace {
// Exit code of a headless run that found no sensor or could not log.
constexpr int kHeadlessFailed = 1;

// kp36 --headless: no window and no display; the stored settings (the port perhaps overridden), the
// search reported on standard error, then measuring, logging and publishing until a termination signal.
int runHeadless(const CommandLine& commandLine, int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const InstalledLanguage language(desktopLanguage());
    ApplicationTitle::set(VersionInfo().ProductName);
    ConsoleMessages messages;

    QString error;
    const std::unique_ptr<KernelBinding> kernel =
        KernelBinding::load(KernelBinding::defaultLibraryPath(), &error);
    if (!kernel) {
        messages.show(MsgIcon::Error, error);
        return kHeadlessFailed;
    }

    ProgramState state;
    state.DataDir = Folders::userDataFolder() + Folders::programName() + QLatin1Char('/');
    loadSettings(state, SettingsLocation::standard());
    if (commandLine.port != 0)
        state.Port = commandLine.port;

    RealClock clock;
    int exitCode = 0;
    DataFile dataFile(state, clock, messages);
    // A data file that fails ends the run; its reason has been said.
    auto fail = [&exitCode] {
        exitCode = kHeadlessFailed;
        QCoreApplication::quit();
    };
    dataFile.setCloseMainWindow(fail);
    dataFile.setStopMeasuring(fail);

    const std::unique_ptr<PasswordStore> passwords = makePasswordStore();
    RunOutlets outlets(state, clock, passwords.get(), std::make_unique<PluginMqttConnection>(),
                       RunOutlets::Journal::StandardError);
    outlets.command().setCommand(state.AlarmCommand);

    HeadlessRun run(state, *kernel, clock, messages, &dataFile, &outlets.sink());
    // Served whenever the event loop runs: the search gives way to it, and measuring ends with it.
    bool stopRequested = false;
    SessionSignals sessionSignals([&run, &stopRequested] {
        stopRequested = true;
        run.giveWay();
        QCoreApplication::quit();
    });
    if (!run.findSensor()) {
        if (!stopRequested)
            return kHeadlessFailed;
    } else {
        outlets.publishing().update();
        // A port in use is said, and the run goes on without the endpoint.
        const QString metricsProblem = outlets.metrics().update(state.Metrics);
        if (!metricsProblem.isEmpty())
            printMessage(metricsProblem);
        else if (state.Metrics.Use)
            printMessage(Texts::MetricsListening.arg(QStringLiteral("http://%1:%2/metrics")
                                                         .arg(state.Metrics.Address)
                                                         .arg(outlets.metrics().port())));
        if (!run.start())
            return kHeadlessFailed;
        printMessage(Texts::HeadlessMeasuring);
        // A stop asked during the search has been served already; exec() would wait for another.
        if (!stopRequested)
            QCoreApplication::exec();
    }
    run.finish();
    outlets.stop();
    printMessage(Texts::HeadlessStopped);
    return exitCode;
}
} // namespace

int main(int argc, char** argv)
{
    // --help and --version answer before anything else exists: no window, no display needed, no
    // settings or data files touched.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString version = VersionInfo().versionString(QStringLiteral("FileVersion"));
    const CommandLine commandLine = CommandLine::parse(args, version);
    if (commandLine.action != CommandLine::Action::Run) {
        // The answer in the desktop's language, whose translation needs an application object.
        const QCoreApplication app(argc, argv);
        const InstalledLanguage language(desktopLanguage());
        const CommandLine answer = CommandLine::parse(args, version);
        std::FILE* out = answer.action == CommandLine::Action::Print ? stdout : stderr;
        std::fputs(qUtf8Printable(answer.output), out);
        return answer.exitCode;
    }
    if (commandLine.headless)
        return runHeadless(commandLine, argc, argv);

    QApplication app(argc, argv);
    // The desktop's language, before the first text is shown: Russian, with Qt's own windows (the colour
    // and file choosers, a text field's menu) in Russian too, or English.
    const InstalledLanguage language(desktopLanguage());
    // The main window ends the program itself once its closing sequence has run (also from the tray).
    QApplication::setQuitOnLastWindowClosed(false);
    // The product name captions every message box, also one shown before the window exists.
    ApplicationTitle::set(VersionInfo().ProductName);

    QtMessageBoxes messages;
    // A termination signal (kill, Ctrl+C, the end of the session) closes the program the normal way,
    // whatever it is waiting for; one that comes before the window exists dismisses what is shown and
    // closes the window as soon as it is there.
    MainWindow* mainWindow = nullptr;
    bool closeRequested = false;
    SessionSignals session([&] {
        closeRequested = true;
        if (mainWindow)
            mainWindow->requestClose(true);
        else
            messages.setUnattended();
    });

    QString error;
    const std::unique_ptr<KernelBinding> kernel =
        KernelBinding::load(KernelBinding::defaultLibraryPath(), &error);
    if (!kernel) {
        messages.show(MsgIcon::Error, error);
        return 1;
    }

    ProgramState state;
    RealClock clock;
    QtAlarmSound sound;
    DataFile dataFile(state, clock, messages); // outlives the window, which closes it
    // Beyond the window: the broker, the alarm command, and the measuring loop's way to both. They
    // outlive the window, whose measuring thread hands them readings until it has ended.
    const std::unique_ptr<PasswordStore> passwords = makePasswordStore();
    RunOutlets outlets(state, clock, passwords.get(), std::make_unique<PluginMqttConnection>(),
                       RunOutlets::Journal::None);
    MainWindow window(state, *kernel, clock, messages, sound, SettingsLocation::standard(), &dataFile);
    messages.setParent(&window);
    window.setOutlets(
        {&outlets.publishing(), &outlets.command(), &outlets.sink(), passwords.get(), &outlets.metrics()});
    // "Выровнять" moves each probe's calibration by its change, all or none.
    window.setChangeOffsets([&state](const MainWindow::OffsetChanges& changes) -> std::optional<QString> {
        QString refused = shiftCalibrations(state, changes);
        return refused.isEmpty() ? std::nullopt : std::optional(std::move(refused));
    });
    // A data file that fails at the change of date closes the window the normal way; a line that
    // cannot be written stops measuring.
    dataFile.setCloseMainWindow([&window] { window.close(); });
    dataFile.setStopMeasuring([&window] { window.measuringFailed(); });
    mainWindow = &window;
    window.show();
    if (closeRequested)
        window.requestClose(true);
    return QApplication::exec();
}
