#include "dialogs/OptionsDialog.h"

#include "FakeClock.h"
#include "LoopStandIn.h"
#include "MessageAnswerer.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "datafile/AppendFile.h"
#include "datafile/DataFile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
int linesIn(const QString& path)
{
    return static_cast<int>(readAll(path, {}).count("\r\n"));
}

// The dialog's controls, found as a user sees them.
struct Controls
{
    explicit Controls(QDialog& d)
        : period(find<QSpinBox>(d, "periodSpinBox")), noSave(find<QCheckBox>(d, "noSaveCheckBox")),
          kind(find<QGroupBox>(d, "fileKindGroup")), automatic(find<QRadioButton>(d, "automaticFileRadio")),
          chosen(find<QRadioButton>(d, "chosenFileRadio")), path(find<QLineEdit>(d, "pathEdit")),
          browse(find<QToolButton>(d, "browseButton")),
          hideForAutoRun(find<QCheckBox>(d, "hideForAutoRunCheckBox")),
          hideInTray(find<QCheckBox>(d, "hideInTrayCheckBox")),
          showTempInTray(find<QCheckBox>(d, "showTempInTrayCheckBox")), ok(find<QPushButton>(d, "okButton")),
          cancel(find<QPushButton>(d, "cancelButton"))
    {
    }
    template <class W> static W* find(QDialog& d, const char* name)
    {
        W* w = d.findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QSpinBox* period;
    QCheckBox* noSave;
    QGroupBox* kind;
    QRadioButton* automatic;
    QRadioButton* chosen;
    QLineEdit* path;
    QToolButton* browse;
    QCheckBox* hideForAutoRun;
    QCheckBox* hideInTray;
    QCheckBox* showTempInTray;
    QPushButton* ok;
    QPushButton* cancel;
};

class OptionsDialogTest : public ::testing::Test
{
public:
    OptionsDialogTest()
    {
        state.DataDir = dir.path() + QStringLiteral("/");
        state.Save = Logging::On;
        state.PeriodSave = 4;
        state.SaveCounter = 3;
        file.setFormats({QLocale::c(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("H:mm:ss")});
        file.setEndProgram([] { ADD_FAILURE() << "program ended"; });
        file.setCloseMainWindow([] { ADD_FAILURE() << "main window closed"; });
        thread.reset(QThread::create([this] { loop.run(); }));
    }
    ~OptionsDialogTest() override
    {
        endLoop();
        thread->wait();
    }

    QString at(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString today() const { return at("DATA/15-12-2026.csv"); }

    // Logging into the stored file while the loop runs.
    void startLogging()
    {
        ASSERT_TRUE(file.openDataFile(true));
        state.Measuring = 1;
        thread->start();
        ASSERT_TRUE(waitFor([&] { return loop.lines >= 3; }));
    }
    void endLoop()
    {
        loop.stop = true;
        if (thread->isRunning()) {
            ASSERT_TRUE(waitFor([&] { return loop.done.load(); }));
        }
    }
    // Lines in every regular data file of the test: what the loop wrote, if none was lost or doubled.
    int linesOnDisk() const
    {
        int n = 0;
        for (QDirIterator it(dir.path(), {QStringLiteral("*.csv")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            n += linesIn(it.next());
        return n;
    }
    bool getsLines(const QString& path)
    {
        const int before = linesIn(path);
        return waitFor([&] { return linesIn(path) >= before + 3; });
    }

    std::unique_ptr<OptionsDialog> makeDialog()
    {
        auto d = std::make_unique<OptionsDialog>(state, file, messages,
                                                 [this] { return loop.done || !thread->isRunning(); });
        d->show();
        return d;
    }

    QTemporaryDir dir;
    ProgramState state;
    FakeClock clock; // 15 December 2026
    MessageAnswerer messages;
    DataFile file{state, clock, messages};
    LoopStandIn loop{state, file};
    std::unique_ptr<QThread> thread;
};

TEST_F(OptionsDialogTest, OpensShowingTheSettings)
{
    struct Case
    {
        const char* what;
        Logging save;
        FileKind fileType;
        bool periodAndKindEnabled, pathEnabled;
    };
    const Case cases[] = {
        {"logging on, automatic file", Logging::On, FileKind::Daily, true, false},
        {"logging on, own file", Logging::On, FileKind::Chosen, true, true},
        {"logging off, automatic file", Logging::Off, FileKind::Daily, false, false},
        // The path stays editable, so a new file can be set for the next time logging is on.
        {"logging off, own file", Logging::Off, FileKind::Chosen, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.Save = c.save;
        state.FileType = c.fileType;
        state.FileSave = at("mine.csv");
        state.PeriodSave = 17;
        state.HideInTray = 1;
        state.HideForAutoRun = 0;
        state.ShowTempInTray = 1;
        const auto dialog = makeDialog();
        const Controls ui(*dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Параметры"));
        EXPECT_EQ(ui.period->value(), 17);
        EXPECT_EQ(ui.period->minimum(), 1);
        EXPECT_EQ(ui.period->maximum(), 60);
        EXPECT_EQ(ui.noSave->isChecked(), c.save == Logging::Off);
        EXPECT_EQ(ui.chosen->isChecked(), c.fileType == FileKind::Chosen);
        EXPECT_EQ(ui.automatic->isChecked(), c.fileType == FileKind::Daily);
        EXPECT_EQ(ui.path->text(), at("mine.csv"));
        EXPECT_EQ(ui.period->isEnabled(), c.periodAndKindEnabled);
        EXPECT_EQ(ui.kind->isEnabled(), c.periodAndKindEnabled);
        EXPECT_EQ(ui.path->isEnabled(), c.pathEnabled);
        EXPECT_EQ(ui.path->isReadOnly(), !c.pathEnabled);
        EXPECT_EQ(ui.browse->isEnabled(), c.pathEnabled);
        EXPECT_TRUE(ui.hideInTray->isChecked());
        EXPECT_FALSE(ui.hideForAutoRun->isChecked());
        EXPECT_TRUE(ui.showTempInTray->isChecked());
        EXPECT_TRUE(ui.ok->isDefault());
        EXPECT_EQ(state.Save, c.save); // opening changes nothing
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OptionsDialogTest, OkStoresTheSettingsAndChangesTheFileOnlyWhenItsKindOrPathChanged)
{
    struct Case
    {
        const char* what;
        Logging save;
        FileKind fileType;
        const char* fileSave; // in the test's folder; empty: the automatic name
        std::function<void(Controls&, OptionsDialogTest&)> act;
        FileKind savedType;
        const char* saved; // FileSave afterwards; empty: today's automatic name
        bool paused;       // the loop was asked to keep away: the file was changed
    };
    const Case cases[] = {
        {"nothing changed", Logging::On, FileKind::Daily, "", [](Controls&, OptionsDialogTest&) {},
         FileKind::Daily, "", false},
        {"only the letter case of the path changed", Logging::On, FileKind::Chosen, "Mine.csv",
         [](Controls& ui, OptionsDialogTest& t) { ui.path->setText(t.at("mine.csv")); }, FileKind::Chosen,
         "mine.csv", true},
        {"kind back to automatic", Logging::On, FileKind::Chosen, "mine.csv",
         [](Controls& ui, OptionsDialogTest&) { ui.automatic->click(); }, FileKind::Daily, "", true},
        {"automatic to own file", Logging::On, FileKind::Daily, "",
         [](Controls& ui, OptionsDialogTest& t) {
             ui.chosen->click();
             ui.path->setText(t.at("mine.csv"));
         },
         FileKind::Chosen, "mine.csv", true},
        {"logging off, new path", Logging::Off, FileKind::Chosen, "old.csv",
         [](Controls& ui, OptionsDialogTest& t) { ui.path->setText(t.at("new.csv")); }, FileKind::Chosen,
         "new.csv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.Save = c.save;
        state.FileType = c.fileType;
        state.FileSave = *c.fileSave ? at(c.fileSave) : QString();
        state.PeriodSave = 4;
        state.SaveCounter = 3;
        state.HideInTray = state.HideForAutoRun = state.ShowTempInTray = 0;
        if (c.save == Logging::On) {
            startLogging();
        } else {
            state.Measuring = 1;
            thread->start();
        }
        const QString before = state.FileSave;
        const auto dialog = makeDialog();
        Controls ui(*dialog);
        ui.period->setValue(9);
        ui.hideInTray->click();
        ui.hideForAutoRun->click();
        ui.showTempInTray->click();
        c.act(ui, *this);
        ui.ok->click();

        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(state.PeriodSave, 9);
        EXPECT_EQ(state.SaveCounter, 0);
        EXPECT_EQ(state.HideInTray, 1);
        EXPECT_EQ(state.HideForAutoRun, 1);
        EXPECT_EQ(state.ShowTempInTray, 1);
        EXPECT_EQ(state.FileType, c.savedType);
        EXPECT_EQ(state.FileSave, *c.saved ? at(c.saved) : today());
        EXPECT_EQ(state.Save, c.save);
        EXPECT_EQ(state.FilePause, FilePauseStep::None);
        EXPECT_EQ(loop.pauses > 0, c.paused);
        if (c.save == Logging::On) {
            EXPECT_TRUE(getsLines(state.FileSave));
            if (before != state.FileSave) {
                const int old = linesIn(before);
                const int cycles = loop.cycles;
                EXPECT_TRUE(waitFor([&] { return loop.cycles >= cycles + 20; }));
                EXPECT_EQ(linesIn(before), old);
            }
        } else {
            // Stored for later: nothing is opened now, the new file when logging is switched on.
            EXPECT_FALSE(QFileInfo::exists(state.FileSave));
            const auto again = makeDialog();
            Controls(*again).noSave->click();
            EXPECT_EQ(state.Save, Logging::On);
            EXPECT_TRUE(getsLines(at(c.saved)));
        }
        endLoop();
        EXPECT_EQ(linesOnDisk(), loop.lines.load());
        EXPECT_TRUE(messages.shown.empty());

        // A fresh folder, loop and file for the next case.
        thread->wait();
        file.close();
        ASSERT_TRUE(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
        loop.stop = false;
        loop.done = false;
        loop.lines = loop.pauses = loop.cycles = 0;
        thread.reset(QThread::create([this] { loop.run(); }));
        state.Measuring = 0;
        state.FilePause = FilePauseStep::None;
    }
}

// The alarm command: shown; a line that cannot be split into words is said under its own field, not in a
// box, and nothing is stored; a usable one is stored without its outer blanks.
TEST_F(OptionsDialogTest, TheAlarmCommandIsCheckedUnderItsFieldAndStoredTrimmed)
{
    state.AlarmCommand = QStringLiteral("notify-send KP36");
    state.PeriodSave = 4;
    const auto dialog = makeDialog();
    const Controls ui(*dialog);
    auto* command = Controls::find<QLineEdit>(*dialog, "alarmCommandEdit");
    auto* problem = Controls::find<QLabel>(*dialog, "commandProblemLabel");
    EXPECT_EQ(command->text(), "notify-send KP36");
    EXPECT_TRUE(problem->isHidden());

    ui.period->setValue(9);
    command->setText(QStringLiteral("mail -s 'KP36 me"));
    ui.ok->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(problem->text(), Texts::CommandUnclosedSingleQuote);
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(dialog->focusWidget(), command);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(state.AlarmCommand, "notify-send KP36");
    EXPECT_EQ(state.PeriodSave, 4);

    command->setText(QStringLiteral("  mail -s KP36 me  "));
    ui.ok->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state.AlarmCommand, "mail -s KP36 me");
    EXPECT_EQ(state.PeriodSave, 9);
}

TEST_F(OptionsDialogTest, TheExportForPrometheusIsOffByDefaultAndStoredWithItsAddressPortAndFile)
{
    const auto dialog = makeDialog();
    const Controls ui(*dialog);
    auto* group = Controls::find<QGroupBox>(*dialog, "metricsGroup");
    auto* address = Controls::find<QLineEdit>(*dialog, "metricsAddressEdit");
    auto* port = Controls::find<QSpinBox>(*dialog, "metricsPortSpinBox");
    auto* textFile = Controls::find<QLineEdit>(*dialog, "metricsTextFileEdit");
    auto* problem = Controls::find<QLabel>(*dialog, "metricsProblemLabel");
    EXPECT_EQ(group->title(), Texts::MetricsUse.toString());
    EXPECT_FALSE(group->isChecked());
    EXPECT_EQ(address->text(), "127.0.0.1");
    EXPECT_EQ(port->value(), 9036);
    EXPECT_EQ(textFile->text(), QString());

    // The fields are for the export on.
    EXPECT_FALSE(address->isEnabled());
    group->setChecked(true);
    dialog->setTextFileChooser([](QWidget*, const QString&) { return QStringLiteral("/tmp/kp36.prom"); });
    Controls::find<QToolButton>(*dialog, "metricsBrowseButton")->click();
    EXPECT_EQ(textFile->text(), "/tmp/kp36.prom");

    // An address that is not one is said under the fields, and nothing is stored.
    address->setText(QStringLiteral("localhost"));
    port->setValue(19036);
    ui.ok->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(dialog->focusWidget(), address);
    EXPECT_FALSE(state.Metrics.Use);

    address->setText(QStringLiteral(" ::1 "));
    ui.ok->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state.Metrics, (MetricsSettings{true, "::1", 19036, "/tmp/kp36.prom"}));
}

TEST_F(OptionsDialogTest, UnusablePathIsRefusedAndTheDialogStays)
{
    const QString fifo = at("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct
    {
        QString path, message;
    } cases[] = {
        {QString(), Texts::DataPathEmpty},
        {QStringLiteral("data.csv"), Texts::DataPathNotAbsolute.arg(QStringLiteral("data.csv"))},
        {QStringLiteral("~/data.csv"), Texts::DataPathNotAbsolute.arg(QStringLiteral("~/data.csv"))},
        {at("missing/data.csv"), Texts::DataPathNoFolder.arg(at("missing/data.csv"))},
        {dir.path(), Texts::DataPathIsFolder.arg(dir.path())},
        {at("new-folder/"), Texts::DataPathIsFolder.arg(at("new-folder/"))},
        {fifo, Texts::DataPathNotFile.arg(fifo)},
        {QStringLiteral("/dev/null"), Texts::DataPathNotFile.arg(QStringLiteral("/dev/null"))},
    };
    startLogging();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages.shown.clear();
        const auto dialog = makeDialog();
        Controls ui(*dialog);
        ui.period->setValue(9);
        ui.hideInTray->click();
        ui.chosen->click();
        ui.path->setText(c.path);
        ui.ok->setFocus();
        QTest::keyClick(ui.path, Qt::Key_Return); // the default button

        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(ui.path->text(), c.path);
        EXPECT_EQ(dialog->focusWidget(), ui.path);
        // Nothing stored, the file untouched and still written to.
        EXPECT_EQ(state.FileType, FileKind::Daily);
        EXPECT_EQ(state.FileSave, today());
        EXPECT_EQ(state.PeriodSave, 4);
        EXPECT_EQ(state.HideInTray, 0);
        EXPECT_EQ(loop.pauses, 0);
        EXPECT_TRUE(getsLines(today()));
    }
    endLoop();
    EXPECT_EQ(linesOnDisk(), loop.lines.load());
}

TEST_F(OptionsDialogTest, FileThatCannotBeOpenedKeepsTheOldOneAndTheProgramGoesOn)
{
    startLogging();
    const QString held = at("held.csv");
    auto otherWriter = AppendFile::open(held);
    ASSERT_NE(otherWriter, nullptr);

    const auto dialog = makeDialog();
    Controls ui(*dialog);
    ui.period->setValue(9);
    ui.chosen->click();
    ui.path->setText(held);
    // The user leaves the box up a while: the readings keep reaching the old file meanwhile.
    messages.holdOpen = true;
    bool linesWhileBoxUp = false;
    messages.whileHeld = [&] {
        linesWhileBoxUp = file.isOpen() && getsLines(today());
        messages.dismissOpen();
    };
    ui.ok->click();
    messages.holdOpen = false;

    EXPECT_TRUE(linesWhileBoxUp);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, Texts::DataFileNoAccess.arg(held));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Нет доступа к файлу\n") + held);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(ui.path->text(), held);
    EXPECT_EQ(dialog->focusWidget(), ui.path);
    EXPECT_EQ(state.FileType, FileKind::Daily);
    EXPECT_EQ(state.FileSave, today());
    EXPECT_EQ(state.PeriodSave, 4);
    EXPECT_EQ(state.Save, Logging::On);
    EXPECT_EQ(state.FilePause, FilePauseStep::None);
    EXPECT_TRUE(getsLines(today()));

    // Once the other writer lets go, the same OK goes through.
    otherWriter.reset();
    ui.ok->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state.FileSave, held);
    EXPECT_TRUE(getsLines(held));
    endLoop();
    EXPECT_EQ(linesOnDisk(), loop.lines.load());
}

TEST_F(OptionsDialogTest, WhenNotEvenTheOldFileOpensLoggingGoesOffAndTheBoxShowsIt)
{
    ASSERT_TRUE(file.openDataFile(true));
    // The data folder gives way to a plain file: no file can be opened any more.
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("DATA"), QStringLiteral("DATA.old")));
    writeFile(at("DATA"), "x");

    const auto dialog = makeDialog();
    Controls ui(*dialog);
    ui.chosen->click();
    ui.path->setText(at("mine.csv"));
    ui.ok->click();

    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, Texts::DataFolderFailed.arg(at("DATA/")));
    EXPECT_EQ(messages.shown[1].text, Texts::DataFolderFailed.arg(at("DATA/")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(state.Save, Logging::Off);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(state.FileType, FileKind::Daily);
    EXPECT_TRUE(ui.noSave->isChecked());
    EXPECT_FALSE(ui.period->isEnabled());
    EXPECT_FALSE(ui.kind->isEnabled());

    // Switching logging on again fails the same way, and the box stays checked.
    ui.noSave->click();
    EXPECT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(state.Save, Logging::Off);
    EXPECT_TRUE(ui.noSave->isChecked());
    EXPECT_FALSE(ui.kind->isEnabled());
}

TEST_F(OptionsDialogTest, NoSaveDataClosesTheFileOnlyAfterTheLoopHasAnsweredAndCancelKeepsItOff)
{
    startLogging();
    const auto dialog = makeDialog();
    Controls ui(*dialog);
    // What each synchronous call of the loop saw while served inside the click, that is while the
    // dialog waited for the loop's answer.
    int servedWhileWaiting = 0;
    bool openWhileWaiting = true;
    bool hourglassWhileWaiting = true;
    g_loopStandInUiCall = [&] {
        ++servedWhileWaiting;
        openWhileWaiting = openWhileWaiting && file.isOpen();
        hourglassWhileWaiting = hourglassWhileWaiting && QApplication::overrideCursor() &&
                                QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        if (servedWhileWaiting == 1)
            ui.noSave->click(); // a second click that reaches the box meanwhile changes nothing
    };
    ui.noSave->click();
    g_loopStandInUiCall = nullptr;

    EXPECT_GT(servedWhileWaiting, 0);
    EXPECT_TRUE(openWhileWaiting);
    EXPECT_TRUE(hourglassWhileWaiting);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(loop.pauses, 1);
    EXPECT_TRUE(ui.noSave->isChecked());
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(state.Save, Logging::Off);
    EXPECT_EQ(state.FilePause, FilePauseStep::KeptAway); // the loop keeps away until logging is on again
    EXPECT_FALSE(ui.period->isEnabled());
    EXPECT_FALSE(ui.kind->isEnabled());
    EXPECT_FALSE(ui.path->isEnabled());

    ui.cancel->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(state.Save, Logging::Off);
    const int lines = loop.lines;
    const int cycles = loop.cycles;
    ASSERT_TRUE(waitFor([&] { return loop.cycles >= cycles + 50; }));
    EXPECT_EQ(loop.lines, lines);
    endLoop();
    EXPECT_EQ(linesIn(today()), loop.lines.load());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OptionsDialogTest, ClearingNoSaveDataAgainResumesTheLinesInTheSameFile)
{
    startLogging();
    const auto dialog = makeDialog();
    Controls ui(*dialog);
    ui.noSave->click();
    const int lines = loop.lines;
    ui.noSave->click();

    EXPECT_FALSE(ui.noSave->isChecked());
    EXPECT_TRUE(ui.period->isEnabled());
    EXPECT_TRUE(ui.kind->isEnabled());
    EXPECT_EQ(state.Save, Logging::On);
    EXPECT_EQ(state.FilePause, FilePauseStep::None);
    EXPECT_TRUE(file.isOpen());
    ASSERT_TRUE(waitFor([&] { return loop.lines >= lines + 3; }));
    ui.cancel->click();
    EXPECT_EQ(state.Save, Logging::On); // done at once, not undone by Cancel
    endLoop();
    EXPECT_EQ(linesIn(today()), loop.lines.load()); // none lost, none doubled
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OptionsDialogTest, LoopThatHasEndedDoesNotHangTheWait)
{
    loop.answersPause = false;
    startLogging();
    endLoop(); // ended by a failure: Measuring stays set and nobody answers
    const auto dialog = makeDialog();
    Controls ui(*dialog);
    // Should the wait hang, this ends it and the test fails.
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        rescued = true;
        state.FilePause = FilePauseStep::KeptAway;
    });
    rescue.start(5000);

    ui.noSave->click();
    EXPECT_FALSE(rescued);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(state.Save, Logging::Off);

    // The same for a change of file on OK.
    ui.noSave->click();
    ASSERT_EQ(state.Save, Logging::On);
    ui.chosen->click();
    ui.path->setText(at("mine.csv"));
    ui.ok->click();
    EXPECT_FALSE(rescued);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state.FileSave, at("mine.csv"));
    EXPECT_TRUE(file.isOpen());
}

TEST_F(OptionsDialogTest, BrowseButtonPutsTheChosenFileInThePath)
{
    state.FileType = FileKind::Chosen;
    state.FileSave = at("mine.csv");
    state.Save = Logging::Off;
    const auto dialog = makeDialog();
    Controls ui(*dialog);
    QStringList startedFrom;
    QString answer = at("other.csv");
    dialog->setFileChooser([&](QWidget* parent, const QString& current) {
        EXPECT_EQ(parent, dialog.get());
        startedFrom << current;
        return answer;
    });
    ui.browse->click();
    EXPECT_EQ(ui.path->text(), at("other.csv"));
    answer.clear(); // the chooser cancelled
    ui.browse->click();
    EXPECT_EQ(ui.path->text(), at("other.csv"));
    EXPECT_EQ(startedFrom, QStringList({at("mine.csv"), at("other.csv")}));
}
TEST_F(OptionsDialogTest, FileChooserOffersEveryFileUnderAllFiles)
{
    // Names without a dot are common on this system; "Все файлы" must show them too.
    writeFile(at("readings"), "x");
    writeFile(at("log.csv"), "x");
    state.FileType = FileKind::Chosen;
    state.FileSave = at("log.csv");
    state.Save = Logging::Off;
    const auto dialog = makeDialog();
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        const QStringList filters = chooser->nameFilters();
        ASSERT_EQ(filters.size(), 2);
        EXPECT_EQ(filters[0], QStringLiteral("Файлы CSV (*.csv)"));
        chooser->selectNameFilter(filters[1]);
        auto* list = chooser->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        // The folder is read in the background.
        waitFor([&] {
            listed.clear();
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
            return listed.contains(QStringLiteral("readings")) && listed.contains(QStringLiteral("log.csv"));
        });
        chooser->reject();
    });
    Controls(*dialog).browse->click();
    EXPECT_TRUE(listed.contains(QStringLiteral("readings"))) << listed.join(u' ').toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("log.csv")));
}
} // namespace

TEST_F(OptionsDialogTest, UnitsAreShownAndStoredByOkOnly)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        state.Units = TempUnit::Celsius;
        auto d = makeDialog();
        auto* units = Controls::find<QComboBox>(*d, "unitsComboBox");
        ASSERT_NE(units, nullptr);
        EXPECT_EQ(units->currentText(), QStringLiteral("°C"));
        units->setCurrentIndex(units->findText(QStringLiteral("°F")));
        (ok ? Controls(*d).ok : Controls(*d).cancel)->click();
        EXPECT_EQ(state.Units, ok ? TempUnit::Fahrenheit : TempUnit::Celsius);
    }
    auto d = makeDialog();
    EXPECT_EQ(Controls::find<QComboBox>(*d, "unitsComboBox")->currentText(), QStringLiteral("°F"));
}
