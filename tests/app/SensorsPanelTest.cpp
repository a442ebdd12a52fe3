// The sensors panel beside the display with several sensors on the bus, reached as a user reaches it:
// on its pixels and through the mouse. With one sensor the window is what it always was.
#include "../display/PixelTest.h"
#include "MenuClicks.h"
#include "WaitFor.h"
#include "WindowTestBase.h"

#include "app/DisplaySurface.h"
#include "app/MainWindow.h"
#include "app/SensorsPanel.h"
#include "app/TrayIcon.h"
#include "core/ChartGeometry.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "ui_MainWindow.h"

#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QString rom(int i)
{
    return QStringLiteral("28000000000000%1").arg(i, 2, 16, QLatin1Char('0')).toUpper();
}

// A DS18B20's answer for a temperature in sixteenths of a degree.
FakeAdapter::Reading ds18b20(int sixteenths)
{
    return {true,
            true,
            {static_cast<std::uint8_t>(sixteenths & 0xFF),
             static_cast<std::uint8_t>((sixteenths >> 8) & 0xFF), 0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10}};
}
const FakeAdapter::Reading kNoAnswer{false, false, {}};

// Curve colours a user would give the places.
constexpr TColor kColours[] = {0x0080FF, 0x00B000, 0xFF0000, 0xC000C0, 0x008080, 0x808000, 0x404040};

// Where the panel's screenshots go when a developer asks for them (KP36_SCREENSHOT_DIR).
void saveShot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("KP36_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(QDir(dir).filePath(name));
}

class SensorsPanelTest : public WindowTestBase
{
protected:
    // The bus as a detection would have left it: these sensors found, the first the primary, each
    // with a curve colour of its own.
    void busOf(const std::vector<FakeAdapter::Reading>& readings)
    {
        adapter.searches = true;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            FakeAdapter::Device d;
            d.rom = rom(static_cast<int>(i + 1));
            d.steady = readings[i];
            adapter.bus.push_back(d);
            Sensor& s = state.addSensor(d.rom, kSensorDS18B20);
            s.TempColor = kColours[i % std::size(kColours)];
        }
        state.BusDevices = readings.size();
    }
    MainWindow& window()
    {
        // Never shown: the first showing would start a detection of its own.
        if (!m_window) {
            m_window = std::make_unique<MainWindow>(state, adapter, clock, messages, sound, settings);
            // The names the places were given (the settings the window loads hold the primary's).
            for (std::size_t i = 0; i < state.Sensors.size(); ++i)
                state.Sensors[i].Name = QStringLiteral("Место %1").arg(i + 1);
            m_window->sensorsPanel().rebuild();
        }
        return *m_window;
    }
    SensorsPanel& panel() { return window().sensorsPanel(); }
    QTableWidget& table() { return panel().table(); }
    QString cell(int row, int column) { return table().item(row, column)->text(); }
    // Runs until every sensor has read `count` times (or failed).
    void runCycles(int count = 1)
    {
        if (state.Measuring == 0)
            window().onStartStopClicked();
        ASSERT_TRUE(waitFor([&] {
            for (const Sensor& s : state.Sensors) {
                const HistoryGroup h = s.copyHistory();
                if (h.SensorError == 0 && h.SampleCount < count)
                    return false;
            }
            return true;
        }));
        // The history is recorded, and the primary's statistics advance, before the cycle's refresh
        // reaches the window; the next cycle's advance comes only after that refresh was served. The
        // cycle waited for may be the one advancing right now, so two advances make sure the panel
        // shows it.
        const int phase = state.Sensors[0].copyHistory().Phase;
        ASSERT_TRUE(waitFor([&] {
            return (state.Sensors[0].copyHistory().Phase - phase + kHistorySize) % kHistorySize >= 2;
        }));
        QCoreApplication::processEvents();
    }
    void stop()
    {
        if (state.Measuring != 0)
            window().onStartStopClicked();
        ASSERT_TRUE(waitFor([&] { return window().session().threadEnded(); }));
    }
    void clickCell(int row, int column)
    {
        const QRect r = table().visualItemRect(table().item(row, column));
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, r.center());
    }
    // The colour of a row's background as drawn, in the state column (its text sits left).
    TColor rowColour(int row)
    {
        const QImage image = table().viewport()->grab().toImage();
        const QRect r = table().visualItemRect(table().item(row, 5));
        return pixelAt(image, r.right() - 3, r.center().y());
    }

    void TearDown() override
    {
        if (m_window)
            stop();
    }

    std::unique_ptr<MainWindow> m_window;
};
} // namespace

TEST_F(SensorsPanelTest, OneSensorKeepsTheWindowPixelForPixel)
{
    busOf({ds18b20(20 * 16)});
    MainWindow& w = window();
    runCycles(3);
    EXPECT_FALSE(!w.sensorsDock().isHidden());
    // The window holds the client area and the menu bar, nothing beside them.
    EXPECT_EQ(w.size(), QSize(634, 452 + w.menuBar()->height()));
    saveShot(w, QStringLiteral("one-sensor.png"));
    stop();
    const QImage before = w.grab().toImage();

    // A second sensor joins: the panel shows beside the display, which keeps its place.
    const QPoint client = w.ui().centralWidget->pos();
    state.addSensor(rom(2), kSensorDS18B20);
    w.sensorsChanged();
    EXPECT_TRUE(!w.sensorsDock().isHidden());
    EXPECT_GT(w.width(), 634);
    EXPECT_EQ(w.ui().centralWidget->pos(), client);
    // It goes again: the window is the one-sensor window again, to the pixel.
    ASSERT_TRUE(state.removeSensor(rom(2)));
    w.sensorsChanged();
    EXPECT_FALSE(!w.sensorsDock().isHidden());
    const QImage after = w.grab().toImage();
    EXPECT_EQ(after, before);
}

TEST_F(SensorsPanelTest, RowsShowEachSensorAndAClickShowsIt)
{
    busOf({ds18b20(20 * 16), ds18b20(21 * 16 + 8), kNoAnswer});
    MainWindow& w = window();
    runCycles(2);
    ASSERT_EQ(table().rowCount(), 3);
    EXPECT_EQ(cell(0, 1).toStdString(), "Место 1");
    EXPECT_EQ(cell(1, 2).toStdString(), "21.5 °C");
    EXPECT_EQ(cell(1, 3).toStdString(), "21.5 °C");
    EXPECT_EQ(cell(1, 4).toStdString(), "21.5 °C");
    EXPECT_EQ(cell(0, 5).toStdString(), state.Sensors[0].ControlT ? "В норме" : "Без контроля");
    // The failing place says so, with no number, on the error colour.
    EXPECT_EQ(cell(2, 2).toStdString(), "—");
    EXPECT_EQ(cell(2, 5).toStdString(), "Ошибка датчика");
    EXPECT_EQ(rowColour(2), state.ErrorColor);
    // The colour swatch beside the name.
    const QImage image = table().viewport()->grab().toImage();
    const QRect name = table().visualItemRect(table().item(1, 1));
    bool swatch = false;
    for (int x = name.left(); x < name.left() + 20; ++x)
        swatch = swatch || pixelAt(image, x, name.center().y()) == kColours[1];
    EXPECT_TRUE(swatch);
    // The title names the shown sensor.
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("Место 1"))) << w.windowTitle().toStdString();

    clickCell(1, 1);
    EXPECT_EQ(state.ShownSensor, 1U);
    EXPECT_TRUE(table().item(1, 1)->font().bold());
    EXPECT_FALSE(table().item(0, 1)->font().bold());
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("Место 2"))) << w.windowTitle().toStdString();
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("21.5"))) << w.windowTitle().toStdString();
    EXPECT_EQ(w.tray().icon().toolTip(), QStringLiteral("Место 2 (21.5 °C)"));
    // A click on a row's check box draws its curve, and does not show it.
    auto drawn = [&w](TColor colour) {
        const QImage chart = w.ui().centralWidget->chartImage();
        int count = 0;
        for (int y = 0; y < chart.height(); ++y)
            for (int x = ChartGeometry::kPlotLeft; x < chart.width(); ++x)
                count += pixelAt(chart, x, y) == colour ? 1 : 0;
        return count;
    };
    EXPECT_EQ(drawn(kColours[0]), 0);
    clickCell(0, 0);
    EXPECT_EQ(state.ShownSensor, 1U);
    EXPECT_TRUE(state.Sensors[0].ChartOverlay);
    EXPECT_GT(drawn(kColours[0]), 0);
    EXPECT_GT(drawn(kColours[1]), 0); // the shown one's own, on top
    clickCell(0, 0);
    EXPECT_EQ(drawn(kColours[0]), 0);
}

TEST_F(SensorsPanelTest, AnySensorsAlarmSoundsAndBlinksItsRowNotTheIndicator)
{
    // The second place is above its range; the shown first one is fine.
    busOf({ds18b20(20 * 16), ds18b20(40 * 16), ds18b20(20 * 16)});
    state.SignalUse = 1;
    for (Sensor& s : state.Sensors) {
        s.ControlT = 1;
        s.LoL = 10.0;
        s.HiL = 30.0;
    }
    MainWindow& w = window();
    runCycles(2);
    ASSERT_EQ(state.ShownSensor, 0U);
    EXPECT_TRUE(sound.playing);
    EXPECT_TRUE(w.alarm().isActive());
    EXPECT_EQ(cell(1, 5), QStringLiteral("Вне диапазона"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("В норме"));

    // The ticks blink the alarming row between the alarm's colour and none; the indicator keeps its
    // normal colour, and the other rows stay as they are.
    const TColor plain = rowColour(2);
    const TColor indicator = pixelAt(w.ui().centralWidget->indicatorImage(), 5, 5);
    QList<TColor> seen;
    for (int tick = 0; tick < 2; ++tick) {
        w.alarm().onTimerTick();
        seen << rowColour(1);
        EXPECT_EQ(rowColour(2), plain);
        EXPECT_EQ(pixelAt(w.ui().centralWidget->indicatorImage(), 5, 5), indicator);
    }
    EXPECT_TRUE(seen.contains(state.HiTColor));
    EXPECT_TRUE(seen.contains(plain));

    // Shown, the alarming sensor blinks the indicator as a one-sensor window does.
    clickCell(1, 1);
    w.alarm().onTimerTick();
    const TColor a = pixelAt(w.ui().centralWidget->indicatorImage(), 5, 5);
    w.alarm().onTimerTick();
    const TColor b = pixelAt(w.ui().centralWidget->indicatorImage(), 5, 5);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a == state.HiTColor || b == state.HiTColor);
}

TEST_F(SensorsPanelTest, FindHighlightsTheWarmedProbeAndAClickEndsIt)
{
    busOf({ds18b20(20 * 16), ds18b20(20 * 16), ds18b20(20 * 16)});
    MainWindow& w = window();
    runCycles(1);
    stop(); // the cycles below are the test's own
    SensorsPanel& p = panel();
    std::unique_ptr<QMenu> menu = p.contextMenu(rom(2));
    state.Measuring = 1;
    menu = p.contextMenu(rom(2));
    for (QAction* a : menu->actions())
        if (a->text() == Texts::PanelFindSensor.toString())
            a->trigger();
    ASSERT_TRUE(p.finding());
    EXPECT_EQ(p.findTimer().interval(), 60'000);
    EXPECT_TRUE(p.note().text().startsWith(QStringLiteral("Согрейте")));

    // The third probe warms in hand, the others only wander by a sixteenth.
    const double third[] = {20.0, 20.25, 20.6, 21.1};
    for (int cycle = 0; cycle < 4; ++cycle) {
        std::vector<Reading> readings(3);
        for (int i = 0; i < 3; ++i) {
            readings[i].sensor = rom(i + 1);
            readings[i].t = i == 2 ? third[cycle] : 20.0 + (cycle % 2) * 0.0625;
        }
        p.takeCycle(readings);
        if (cycle < 2) {
            EXPECT_FALSE(p.foundSensor()) << cycle;
        }
    }
    ASSERT_EQ(p.foundSensor(), rom(3));
    EXPECT_EQ(p.note().text(), QStringLiteral("Согретый датчик: «Место 3». Щелчок заканчивает поиск."));
    p.refresh();
    EXPECT_EQ(rowColour(2), Colors::FoundSensorRow);
    EXPECT_NE(rowColour(1), Colors::FoundSensorRow);

    // A click ends the search (and shows nothing else).
    clickCell(0, 1);
    EXPECT_FALSE(p.finding());
    EXPECT_NE(rowColour(2), Colors::FoundSensorRow);
    EXPECT_EQ(state.ShownSensor, 0U);
    state.Measuring = 0;
    (void)w;
}

TEST_F(SensorsPanelTest, EqualiseAsksWithTheOffsetsAndHandsThemOver)
{
    busOf({ds18b20(20 * 16), ds18b20(21 * 16), ds18b20(30 * 16)});
    MainWindow& w = window();
    std::vector<MainWindow::OffsetChanges> handed;
    w.setChangeOffsets([&](const MainWindow::OffsetChanges& c) {
        handed.push_back(c);
        return std::optional<QString>();
    });
    runCycles(3);

    // Nothing checked: it says what to do.
    w.equaliseChecked();
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.shown.back().text, Texts::EqualiseTooFew.toString());

    clickCell(0, 0);
    clickCell(1, 0);
    messages.answers.push_back(MsgButton::No);
    w.equaliseChecked();
    ASSERT_EQ(messages.shown.size(), 2U);
    EXPECT_EQ(messages.shown.back().text.toStdString(),
              Texts::EqualiseAsk
                  .arg(QStringLiteral("20.5"), QStringLiteral("«Место 1»: +0.50 °C\n«Место 2»: -0.50 °C"))
                  .toStdString());
    EXPECT_TRUE(handed.empty()); // declined: nothing changes

    messages.answers.push_back(MsgButton::Yes);
    w.equaliseChecked();
    ASSERT_EQ(handed.size(), 1U);
    EXPECT_EQ(handed[0], (MainWindow::OffsetChanges{{rom(1), 0.5}, {rom(2), -0.5}}));
    // At once again: the readings held were made before the change, so nothing is added twice.
    w.equaliseChecked();
    EXPECT_EQ(messages.shown.back().text, Texts::EqualiseNoReading.arg(QStringLiteral("Место 1")));
    EXPECT_EQ(handed.size(), 1U);
    // After a new reading the level is the new readings' (the fake bus ignores the offset here, so
    // the same change is asked for: what a probe reads after the change decides).
    // (Two readings on: the cycle of the first has then been shown, since the loop waits for each refresh.)
    const int phase = state.Sensors[1].copyHistory().Phase;
    ASSERT_TRUE(waitFor([&] { return (state.Sensors[1].copyHistory().Phase - phase + 140) % 140 >= 2; }));
    messages.answers.push_back(MsgButton::No);
    w.equaliseChecked();
    EXPECT_EQ(messages.shown.back().text.toStdString(),
              Texts::EqualiseAsk
                  .arg(QStringLiteral("20.5"), QStringLiteral("«Место 1»: +0.50 °C\n«Место 2»: -0.50 °C"))
                  .toStdString());

    // A probe far from the others is refused by name.
    clickCell(2, 0);
    w.equaliseChecked();
    EXPECT_EQ(messages.shown.back().text.toStdString(),
              Texts::EqualiseTooFar.arg(QStringLiteral("Место 3"), QStringLiteral("6.3")).toStdString());
    EXPECT_EQ(handed.size(), 1U);
}

TEST_F(SensorsPanelTest, TheRowMenuOffersRemovalOnlyForAPlaceThatNoLongerAnswers)
{
    busOf({ds18b20(20 * 16), ds18b20(21 * 16), kNoAnswer});
    window();
    runCycles(1);
    auto enabled = [&](const QString& r, const Text& item) {
        std::unique_ptr<QMenu> menu = panel().contextMenu(r);
        for (QAction* a : menu->actions())
            if (a->text() == item.toString())
                return a->isEnabled();
        ADD_FAILURE() << "no item";
        return false;
    };
    EXPECT_FALSE(enabled(rom(2), Texts::PanelRemoveSensor));
    EXPECT_TRUE(enabled(rom(3), Texts::PanelRemoveSensor));
    EXPECT_TRUE(enabled(rom(2), Texts::PanelSensorSettings));
    EXPECT_TRUE(enabled(rom(2), Texts::ReplaceProbe)); // the window's choice of a probe

    // Pulled out now, so no search finds it again once it is removed.
    adapter.editBus([](std::vector<FakeAdapter::Device>& bus) { bus[2].present = false; });
    std::unique_ptr<QMenu> menu = panel().contextMenu(rom(3));
    for (QAction* a : menu->actions())
        if (a->text() == Texts::PanelRemoveSensor.toString())
            a->trigger();
    ASSERT_TRUE(waitFor([&] { return state.Sensors.size() == 2; }));
    EXPECT_EQ(table().rowCount(), 2);
}

TEST_F(SensorsPanelTest, TwentySensorsFitA1024By768Screen)
{
    std::vector<FakeAdapter::Reading> readings;
    readings.reserve(20);
    for (int i = 0; i < 20; ++i)
        readings.push_back(ds18b20((18 + i % 7) * 16 + i));
    busOf(readings);
    state.Sensors[3].ControlT = 1;
    state.Sensors[3].HiL = 10.0;
    MainWindow& w = window();
    runCycles(3);
    state.Sensors[1].ChartOverlay = state.Sensors[2].ChartOverlay = true;
    w.sensorsPanel().rebuild();
    if (!w.ui().autoScaleCheckBox->isChecked())
        w.ui().autoScaleCheckBox->click();
    w.refreshDisplay();
    EXPECT_LE(w.frameGeometry().width(), 1024);
    EXPECT_LE(w.frameGeometry().height(), 768);
    // Every row reachable: the list scrolls, its columns all within the panel.
    const QHeaderView* header = table().horizontalHeader();
    EXPECT_LE(header->sectionPosition(5) + header->sectionSize(5), table().viewport()->width());
    EXPECT_GE(header->sectionSize(1), 80); // the names keep room
    table().scrollToBottom();
    EXPECT_FALSE(table().visualItemRect(table().item(19, 1)).isEmpty());
    saveShot(w, QStringLiteral("sensors-20.png"));
}

TEST_F(SensorsPanelTest, FourSensorsScreenshot)
{
    busOf({ds18b20(21 * 16 + 4), ds18b20(19 * 16 + 12), ds18b20(29 * 16), kNoAnswer});
    // Forty readings of a slowly changing room, cellar and boiler.
    constexpr int kReadings = 40;
    for (int k = 0; k < kReadings; ++k) {
        adapter.bus[0].readings.push_back(ds18b20(21 * 16 + (k % 10 < 5 ? k % 5 : 5 - k % 5)));
        adapter.bus[1].readings.push_back(ds18b20(19 * 16 + k / 4));
        adapter.bus[2].readings.push_back(ds18b20(29 * 16 + k * 2));
    }
    // Then each stays where it got to.
    for (int i = 0; i < 3; ++i)
        adapter.bus[i].steady = adapter.bus[i].readings.back();
    MainWindow& w = window();
    state.Sensors[0].Name = QStringLiteral("Гостиная");
    state.Sensors[1].Name = QStringLiteral("Погреб");
    state.Sensors[2].Name = QStringLiteral("Котёл");
    state.Sensors[3].Name = QStringLiteral("Улица");
    state.Sensors[2].ControlT = 1;
    state.Sensors[2].HiL = 32.0;
    state.Sensors[1].ChartOverlay = state.Sensors[2].ChartOverlay = true;
    state.SignalUse = 1;
    w.sensorsPanel().rebuild();
    if (w.ui().autoScaleCheckBox->isChecked())
        w.ui().autoScaleCheckBox->click();
    w.ui().chartLowEdit->setText(QStringLiteral("15.0"));
    w.ui().chartHighEdit->setText(QStringLiteral("40.0"));
    state.LoT = 15.0;
    state.HiT = 40.0;
    runCycles(kReadings + 5);
    EXPECT_EQ(table().rowCount(), 4);
    EXPECT_EQ(cell(2, 5).toStdString(), "Вне диапазона");
    // The alarming row in its blink's coloured phase.
    if (!state.BlinkPhase)
        w.alarm().onTimerTick();
    w.sensorsPanel().setBlinking(true);
    saveShot(w, QStringLiteral("sensors-4.png"));
}
