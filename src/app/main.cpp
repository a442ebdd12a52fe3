// KP36: composes the program from its parts and runs it until the main window closes.
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/VersionInfo.h"
#include "datafile/DataFile.h"
#include "display/AlarmSound.h"
#include "platform/ApplicationTitle.h"
#include "platform/DisplayFont.h"
#include "platform/MessageBoxes.h"
#include "platform/RealClock.h"
#include "platform/SessionSignals.h"
#include "sensor/KernelBinding.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

int main(int argc, char** argv)
{
    // --help and --version answer before anything else exists: no window, no display needed, no
    // settings or data files touched.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine =
        CommandLine::parse(args, VersionInfo().versionString(QStringLiteral("FileVersion")));
    if (commandLine.action != CommandLine::Action::Run) {
        std::FILE* out = commandLine.action == CommandLine::Action::Print ? stdout : stderr;
        std::fputs(qUtf8Printable(commandLine.output), out);
        return commandLine.exitCode;
    }

    QApplication app(argc, argv);
    // Qt's own windows (the colour and file choosers, a text field's menu) speak Russian like the rest
    // of the program, where the system has Qt's translations.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    // The condensed display face of the About window, from the copy built in when it is not installed.
    installDisplayFont();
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
    MainWindow window(state, *kernel, clock, messages, sound, SettingsLocation::standard(), &dataFile);
    messages.setParent(&window);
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
