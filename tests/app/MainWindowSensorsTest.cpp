// The "Датчики" menu and the model panel with several sensors on the bus, reached as a user reaches them.
#include "MenuClicks.h"
#include "WaitFor.h"
#include "WindowTestBase.h"

#include "app/MainWindow.h"
#include "app/SensorsPanel.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "datafile/DataFile.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
const QString kFirst = QStringLiteral("28000000000000A1");
const QString kSecond = QStringLiteral("28000000000000A2");
const QString kThird = QStringLiteral("28000000000000A3");

// A DS18B20's answer for a temperature in sixteenths of a degree.
FakeAdapter::Reading ds18b20(int sixteenths)
{
    return {true,
            true,
            {static_cast<std::uint8_t>(sixteenths & 0xFF), static_cast<std::uint8_t>(sixteenths >> 8), 0x4B,
             0x46, 0x7F, 0xFF, 0x0C, 0x10}};
}

class MainWindowSensorsTest : public WindowTestBase
{
protected:
    // The bus as a detection would have left it: these sensors found, the first the primary.
    void busOf(const std::vector<std::pair<QString, FakeAdapter::Reading>>& sensors)
    {
        adapter.searches = true;
        for (const auto& [rom, steady] : sensors) {
            FakeAdapter::Device d;
            d.rom = rom;
            d.steady = steady;
            adapter.bus.push_back(d);
            state.addSensor(rom, kSensorDS18B20);
        }
        state.BusDevices = sensors.size();
    }
    MainWindow& window()
    {
        if (!m_window)
            m_window = std::make_unique<MainWindow>(state, adapter, clock, messages, sound, settings);
        return *m_window;
    }
    // The window with its first detection over, as a user finds it before opening a dialog (a dialog
    // closing over a window never activated would activate it, and the detection would come then).
    MainWindow& detectedWindow()
    {
        MainWindow& w = window();
        w.detectAndAutoStart();
        return w;
    }
    QMenu* sensorsMenu() { return menuTitled(window(), QStringLiteral("Датчики")); }
    bool menuShown() { return window().ui().sensorsMenu->menuAction()->isVisible(); }
    // The menu's items as a user sees them on opening it.
    QStringList items()
    {
        QMenu* menu = sensorsMenu();
        menu->popup(QPoint(10, 10));
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" [off]")) +
                             (a->isChecked() ? QStringLiteral(" [x]") : QString());
        menu->hide();
        return texts;
    }
    bool readEach() const
    {
        for (const Sensor& s : state.Sensors)
            if (s.copyHistory().SampleCount == 0)
                return false;
        return true;
    }

    std::unique_ptr<MainWindow> m_window;
};
} // namespace

TEST_F(MainWindowSensorsTest, OneSensorKeepsTheMenuBarAsItWas)
{
    busOf({{kFirst, ds18b20(20 * 16)}});
    MainWindow& w = window();
    EXPECT_FALSE(menuShown());
    w.sensorsChanged();
    EXPECT_FALSE(menuShown());
    EXPECT_EQ(w.ui().sensorStatusLabel->text(), QString());
}

TEST_F(MainWindowSensorsTest, TheMenuCountsTheSensorsAndShowsTheOneChosen)
{
    busOf({{kFirst, ds18b20(20 * 16)}, {kSecond, ds18b20(21 * 16)}, {kThird, ds18b20(22 * 16)}});
    MainWindow& w = window();
    ASSERT_TRUE(menuShown());
    w.onStartStopClicked();
    ASSERT_TRUE(waitFor([&] { return readEach(); }));

    const QString second = state.Sensors[1].name();
    EXPECT_EQ(items(),
              (QStringList{QStringLiteral("Датчиков на шине: 3 [off]"),
                           state.Sensors[0].name() + " (" + kFirst + ") [x]", second + " (" + kSecond + ")",
                           state.Sensors[2].name() + " (" + kThird + ")",
                           QStringLiteral("Удалить датчик «%1» [off]").arg(state.Sensors[0].name())}));

    clickItem(sensorsMenu(), second + " (" + kSecond + ")");
    EXPECT_EQ(state.ShownSensor, 1U);
    EXPECT_EQ(w.ui().sensorStatusLabel->text(), second + QStringLiteral(" (2 из 3)"));
    // The title follows the shown sensor at once, and its next reading keeps it there.
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("21.0")) ||
                w.windowTitle().contains(QStringLiteral("21,0")))
        << w.windowTitle().toStdString();
    w.onStartStopClicked();
}

TEST_F(MainWindowSensorsTest, ASensorThatNoLongerAnswersIsRemovedThroughTheMenu)
{
    busOf({{kFirst, ds18b20(20 * 16)}, {kSecond, ds18b20(21 * 16)}, {kThird, ds18b20(22 * 16)}});
    // Pulled out: it answers neither the search nor its reads (one that still answered the search would
    // join again at the next one).
    adapter.bus[2].present = false;
    MainWindow& w = window();
    w.onStartStopClicked();
    ASSERT_TRUE(waitFor([&] { return state.Sensors[2].copyHistory().SensorError != 0; }));
    const QString third = state.Sensors[2].name() + " (" + kThird + ")";
    clickItem(sensorsMenu(), third + QStringLiteral(" — Ошибка датчика!"));
    ASSERT_EQ(state.ShownSensor, 2U);

    clickItem(sensorsMenu(), QStringLiteral("Удалить датчик «%1»").arg(state.Sensors[2].name()));
    // Carried out in the next cycle's refresh; the window then shows the primary.
    ASSERT_TRUE(waitFor([&] { return state.Sensors.size() == 2; }));
    EXPECT_EQ(state.ShownSensor, 0U);
    EXPECT_EQ(items().first(), QStringLiteral("Датчиков на шине: 2 [off]"));
    EXPECT_EQ(w.ui().sensorStatusLabel->text(), state.Sensors[0].name() + QStringLiteral(" (1 из 2)"));
    w.onStartStopClicked();
}

TEST_F(MainWindowSensorsTest, TheSensorDialogStoresTheShownSensorsPlaceAndItsNameAtACycle)
{
    busOf({{kFirst, ds18b20(20 * 16)}, {kSecond, ds18b20(21 * 16)}});
    MainWindow& w = detectedWindow();
    w.onStartStopClicked();
    ASSERT_TRUE(waitFor([&] { return readEach(); }));
    clickItem(sensorsMenu(), state.Sensors[1].name() + " (" + kSecond + ")");
    const QString oldName = state.Sensors[1].Name;
    const double primaryLow = state.Sensors[0].LoL;
    const bool watchedBefore = state.Sensors[1].ControlT != 0;

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("serialNumberEdit"))->text(), kSecond);
        // Its probe's readings reach it while it is open.
        const QLabel* now = dialog->findChild<QLabel*>(QStringLiteral("nowLabel"));
        EXPECT_TRUE(waitFor([&] { return now->text().startsWith(QStringLiteral("Датчик: 21.0 °C")); }))
            << now->text().toStdString();
        dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Погреб"));
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("lowEdit"))->setValue(2.0);
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("highEdit"))->setValue(8.5);
        auto* watch = dialog->findChild<QCheckBox*>(QStringLiteral("watchBox"));
        watch->setChecked(!watch->isChecked());
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    clickItem(menuTitled(w, QStringLiteral("Настройки")), QStringLiteral("Датчик..."));

    const Sensor& second = state.Sensors[1];
    EXPECT_EQ(second.LoL, 2.0);
    EXPECT_EQ(second.HiL, 8.5);
    EXPECT_EQ(second.ControlT, watchedBefore ? 0 : 1);
    EXPECT_EQ(w.ui().permittedLowEdit->text(), QStringLiteral("2.0"));
    EXPECT_EQ(w.ui().permittedHighEdit->text(), QStringLiteral("8.5"));
    EXPECT_EQ(w.ui().watchPermittedCheckBox->isChecked(), !watchedBefore);
    EXPECT_EQ(state.Sensors[0].LoL, primaryLow) << "the other sensor keeps its own";
    // The measuring thread reads the name: it changes in the next cycle's refresh, not under it.
    EXPECT_EQ(second.Name, oldName);
    ASSERT_TRUE(waitFor([&] { return second.Name == QStringLiteral("Погреб"); }));
    EXPECT_EQ(w.ui().sensorStatusLabel->text(), QStringLiteral("Погреб (2 из 2)"));
    w.onStartStopClicked();

    // With no run measuring, at once.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Чердак"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    clickItem(menuTitled(w, QStringLiteral("Настройки")), QStringLiteral("Датчик..."));
    EXPECT_EQ(second.Name, QStringLiteral("Чердак"));
}

TEST_F(MainWindowSensorsTest, AnotherSensorsSettingsShowItsOwnReadingAndLeaveTheShownOnesEditors)
{
    busOf({{kFirst, ds18b20(20 * 16)}, {kSecond, ds18b20(21 * 16)}});
    MainWindow& w = detectedWindow();
    w.onStartStopClicked();
    ASSERT_TRUE(waitFor([&] { return readEach(); }));
    clickItem(sensorsMenu(), state.Sensors[1].name() + " (" + kSecond + ")");
    const QString shownLow = w.ui().permittedLowEdit->text();

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("serialNumberEdit"))->text(), kFirst);
        const QLabel* reading = dialog->findChild<QLabel*>(QStringLiteral("readingLabel"));
        EXPECT_EQ(reading->text(), QStringLiteral("20.0 °C"));
        // The next cycle keeps it that sensor's, not the indicator's 21.0.
        const QLabel* now = dialog->findChild<QLabel*>(QStringLiteral("nowLabel"));
        EXPECT_TRUE(waitFor([&] { return now->text().startsWith(QStringLiteral("Датчик: 20.0 °C")); }));
        EXPECT_EQ(reading->text(), QStringLiteral("20.0 °C"));
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("lowEdit"))->setValue(-3.0);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    w.openSensorSettings(kFirst);
    EXPECT_EQ(state.Sensors[0].LoL, -3.0);
    EXPECT_EQ(w.ui().permittedLowEdit->text(), shownLow) << "the editors show the shown sensor's range";
    w.onStartStopClicked();
}

TEST_F(MainWindowSensorsTest, ACalibrationSetInTheDialogCorrectsTheProbesReadingsAndReopensAsStored)
{
    busOf({{kFirst, ds18b20(20 * 16)}, {kSecond, ds18b20(21 * 16)}});
    MainWindow& w = detectedWindow();
    w.onStartStopClicked();
    ASSERT_TRUE(waitFor([&] { return readEach(); }));

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QRadioButton*>(QStringLiteral("offsetButton"))->click();
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("offsetEdit"))->setValue(-0.5);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    w.openSensorSettings(kSecond);
    // The next readings of that probe are corrected; the other's are not.
    ASSERT_TRUE(waitFor([&] { return state.Sensors[1].copyHistory().Samples[0].T == 20.5; }));
    EXPECT_EQ(state.Sensors[0].copyHistory().Samples[0].T, 20.0);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("offsetButton"))->isChecked());
        EXPECT_EQ(dialog->findChild<QDoubleSpinBox*>(QStringLiteral("offsetEdit"))->value(), -0.5);
        // The probe's own reading beside the corrected one.
        const QLabel* now = dialog->findChild<QLabel*>(QStringLiteral("nowLabel"));
        EXPECT_TRUE(waitFor([&] { return now->text().startsWith(QStringLiteral("Датчик: 21.0 °C")); }))
            << now->text().toStdString();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    w.openSensorSettings(kSecond);
    w.onStartStopClicked();
}

// "Заменить датчик...": the place moves to another probe with its settings, history and files.
class MainWindowReplaceTest : public MainWindowSensorsTest
{
protected:
    void SetUp() override
    {
        busOf({{kFirst, ds18b20(20 * 16)}, {kSecond, ds18b20(4 * 16)}, {kThird, ds18b20(22 * 16)}});
        file = std::make_unique<DataFile>(state, clock, messages);
        m_window = std::make_unique<MainWindow>(state, adapter, clock, messages, sound, settings, file.get());
        m_window->detectAndAutoStart();
        // Logging off: the new probe's first line would give it files of its own (which refuse the move).
        state.Save = Logging::Off;
        state.Sensors[1].Name = QStringLiteral("Погреб");
        state.Sensors[1].LoL = 2.0;
        state.Sensors[1].HiL = 8.0;
        makeFile(QStringLiteral("DATA/2027-01-02.csv"));                 // the primary's
        makeFile(QStringLiteral("DATA/") + kSecond + "/2027-01-02.csv"); // the cellar's
    }
    void makeFile(const QString& path)
    {
        const QString full = state.DataDir + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("02.01.2027 10:00:00;4.0\n");
    }
    bool exists(const QString& path) const { return QFileInfo::exists(state.DataDir + path); }

    std::unique_ptr<DataFile> file;
};

TEST_F(MainWindowReplaceTest, WhileMeasuringThePlaceMovesAtTheNextRefreshWithItsHistoryAndItsFolder)
{
    MainWindow& w = window();
    w.onStartStopClicked();
    ASSERT_TRUE(waitFor([&] { return readEach(); }));
    const HistoryGroup before = state.Sensors[1].copyHistory();

    // The old probe is taken off the bus, as a dead one would be: one still answering would join again
    // at the next search.
    adapter.editBus([](std::vector<FakeAdapter::Device>& bus) { bus[1].present = false; });
    w.replaceProbe(kSecond, kThird);
    ASSERT_TRUE(waitFor([&] { return !state.sensorIndex(kSecond); })) << messages.shown.size();
    ASSERT_EQ(state.Sensors.size(), 2u);
    const Sensor& place = state.Sensors[1];
    EXPECT_EQ(place.SerialNumber, kThird);
    EXPECT_EQ(place.Name, QStringLiteral("Погреб"));
    EXPECT_EQ(place.LoL, 2.0);
    EXPECT_EQ(place.HiL, 8.0);
    const HistoryGroup after = place.copyHistory();
    EXPECT_GE(after.SampleCount, before.SampleCount);
    EXPECT_EQ(after.Samples[after.SampleCount - 1].T, 4.0) << "the place's oldest reading is the cellar's";
    EXPECT_TRUE(exists(QStringLiteral("DATA/") + kThird + "/2027-01-02.csv"));
    EXPECT_FALSE(exists(QStringLiteral("DATA/") + kSecond));
    // The new probe reads for the place from now on.
    ASSERT_TRUE(waitFor([&] { return place.copyHistory().Samples[0].T == 22.0; }));
    w.onStartStopClicked();
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowReplaceTest, ANewProbesOwnFilesGoAsideAndThePlacesFilesTakeTheirName)
{
    // What the new probe logged from its finding until the user gave it the place.
    makeFile(QStringLiteral("DATA/") + kThird + "/2027-01-01.csv");
    const QString aside =
        QStringLiteral(".before-") + clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    window().replaceProbe(kSecond, kThird);
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(state.Sensors.size(), 2u);
    EXPECT_EQ(state.Sensors[1].SerialNumber, kThird);
    EXPECT_EQ(state.Sensors[1].Name, QStringLiteral("Погреб"));
    EXPECT_TRUE(exists(QStringLiteral("DATA/") + kThird + "/2027-01-02.csv"));
    EXPECT_TRUE(exists(QStringLiteral("DATA/") + kThird + aside + "/2027-01-01.csv"));
    EXPECT_FALSE(exists(QStringLiteral("DATA/") + kSecond));
}

TEST_F(MainWindowReplaceTest, ThePrimarysPlaceKeepsItsFilesAndRemembersItsNewProbe)
{
    window().replaceProbe(kFirst, kThird);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(state.primary().SerialNumber, kThird);
    EXPECT_EQ(state.PrimarySN, kThird);
    EXPECT_EQ(state.Sensors.size(), 2u);
    EXPECT_TRUE(exists(QStringLiteral("DATA/2027-01-02.csv")));
    EXPECT_TRUE(exists(QStringLiteral("DATA/") + kSecond + "/2027-01-02.csv")) << "another place's stay";
    EXPECT_FALSE(exists(QStringLiteral("DATA/") + kThird));

    window().replaceProbe(kSecond, kThird);
    ASSERT_EQ(messages.shown.size(), 1u) << "the primary's probe takes no other place";
    EXPECT_EQ(state.Sensors[1].SerialNumber, kSecond);
}

TEST_F(MainWindowReplaceTest, ThePanelsItemOpensTheChoiceOfAProbeAndItsOkMovesThePlace)
{
    auto* panel = window().findChild<SensorsPanel*>();
    ASSERT_NE(panel, nullptr);
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("candidateList"));
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text().section(u' ', 0, 0);
        list->setCurrentRow(static_cast<int>(offered.indexOf(kThird)));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    std::unique_ptr<QMenu> menu = panel->contextMenu(kSecond);
    for (QAction* a : menu->actions())
        if (a->text() == Texts::ReplaceProbe.toString())
            a->trigger();
    EXPECT_EQ(offered, (QStringList{kThird})) << "every other probe found but the primary's";
    ASSERT_EQ(state.sensorIndex(kThird), 1u);
    EXPECT_EQ(state.Sensors[1].Name, QStringLiteral("Погреб"));
    EXPECT_TRUE(exists(QStringLiteral("DATA/") + kThird + "/2027-01-02.csv"));
}
