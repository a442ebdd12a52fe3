// The display as the main window shows it: its surfaces keep their last images, and the stop
// command ends an alarm.
#include "WaitFor.h"
#include "WindowTestBase.h"

#include "app/DisplaySurface.h"
#include "app/ImageSurface.h"
#include "app/MainWindow.h"
#include "core/ChartGeometry.h"
#include "core/FormatTemp.h"
#include "core/History.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "core/ThermometerGeometry.h"
#include "run/ReadingOutlets.h"
#include "sensor/MeasuringThread.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {
TColor colorAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return tcolorFromRgb(qRed(p), qGreen(p), qBlue(p));
}

class MainWindowDisplayTest : public WindowTestBase
{
protected:
    MainWindowDisplayTest()
    {
        window = std::make_unique<MainWindow>(state, adapter, clock, messages, sound, settings);
        window->ui().watchPermittedCheckBox->setChecked(true);
        window->ui().autoScaleCheckBox->setChecked(false);
        state.LoT = 0.0;
        state.HiT = 40.0;
        state.shown().LoL = 10.0;
        state.shown().HiL = 30.0;
        state.SignalUse = 1;
        // Measuring as the loop would be, without its thread: the test records the readings.
        state.Measuring = 1;
    }
    ~MainWindowDisplayTest() override { state.Measuring = 0; }

    void reading(double T)
    {
        recordValidReading(state.shown(), T);
        advanceStatistics(state.shown());
        window->refreshDisplay();
    }

    std::unique_ptr<MainWindow> window;
};
} // namespace

TEST_F(MainWindowDisplayTest, ExposeDuringASensorErrorStillShowsChartAndColumn)
{
    for (int i = 0; i < 5; ++i)
        reading(20.0);
    recordSensorError(state.shown());
    window->refreshDisplay();

    // Painting the surfaces again (an uncovered window) shows what they last showed.
    const QImage client = window->ui().centralWidget->grab().toImage();
    const int y = ChartGeometry::kOriginY + ChartGeometry::tempToY(20.0, {0.0, 40.0});
    const int x = ChartGeometry::kOriginX + ChartGeometry::sampleX(2, 5);
    EXPECT_EQ(colorAt(client, x, y), state.shown().TempColor);
    EXPECT_EQ(colorAt(client, 114, 250), state.ErrorColor); // the indicator shows the error

    const QImage thermometer = window->ui().thermometerColumn->grab().toImage();
    const int row = ThermometerGeometry::columnTop(20.0) + 5;
    EXPECT_EQ(colorAt(thermometer, ThermometerGeometry::kTubeX, row), Colors::kLime);
}

TEST_F(MainWindowDisplayTest, StopCommandEndsTheAlarm)
{
    // A demonstration run whose wave (0.0, 1.3, 2.7, ...) soon rises above the permitted range.
    state.Measuring = 0;
    state.shown().HiL = 2.0;
    messages.answers = {MsgButton::Yes};
    window->onStartStopClicked();
    ASSERT_NE(window->session().thread(), nullptr);
    ASSERT_TRUE(waitFor([&] { return window->alarm().blinkTimer().isActive(); }));

    window->onStartStopClicked();

    EXPECT_EQ(window->session().thread(), nullptr);
    EXPECT_FALSE(window->alarm().blinkTimer().isActive());
    EXPECT_FALSE(sound.playing);
    EXPECT_EQ(colorAt(window->ui().centralWidget->indicatorImage(), 0, 0), state.StopColor);
}

TEST_F(MainWindowDisplayTest, TheAlarmSoundsUntilTheUserSilencesIt)
{
    // A demonstration run, started with the window's button, whose wave swings well above the
    // permitted range.
    state.Measuring = 0;
    state.shown().HiL = 2.0;
    messages.answers = {MsgButton::Yes};
    QAbstractButton* startStop = window->ui().startStopButton;
    startStop->click();
    ASSERT_TRUE(waitFor([&] { return sound.playing; }));
    EXPECT_EQ(sound.plays, 1);

    // "Аварийная сигнализация" off silences it at the next refresh; on again, the next reading above
    // the range sounds it again.
    window->ui().alarmSignalAction->trigger();
    ASSERT_TRUE(waitFor([&] { return !sound.playing; }));
    // A whole period of the wave (70 cycles) passes silently.
    const qint64 slept = clock.sleptMs();
    ASSERT_TRUE(
        waitFor([&] { return clock.sleptMs() >= slept + qint64{70} * MeasuringThread::kDemoCycleMs; }));
    EXPECT_FALSE(sound.playing);
    EXPECT_EQ(sound.plays, 1);
    window->ui().alarmSignalAction->trigger();
    ASSERT_TRUE(waitFor([&] { return sound.playing; }));
    EXPECT_EQ(sound.plays, 2);

    // The stop button silences it at once.
    startStop->click();
    EXPECT_FALSE(sound.playing);
    EXPECT_FALSE(window->alarm().blinkTimer().isActive());
    EXPECT_EQ(startStop->text(), Texts::Start);
}

// Out of range, a failure streak, out of range again: the window's alarm stops for the streak and sounds
// again, and the journal (as the alarm command) hears the alarm begin again, from the one rule.
TEST_F(MainWindowDisplayTest, AfterAFailureStreakTheAlarmBeginsAgainForWindowAndJournalAlike)
{
    state.Measuring = 0;
    state.shown().SensorFound = 1;
    state.shown().SerialNumber = QStringLiteral("2891A2B3C4D5E6F7");
    state.shown().HiL = 20.0;
    QStringList journal; // written on the measuring thread, read once it has ended
    ReadingOutlets outlets(state, nullptr, nullptr, [&journal](const QString& line) { journal << line; });
    window->setOutlets({nullptr, nullptr, &outlets, nullptr});

    const FakeAdapter::Reading above{true, true, {0x91, 0x01, 0, 0, 0, 0, 0, 0}}; // 25.0625 °C
    const FakeAdapter::Reading refused{false, true, {}};
    adapter.steady = above;
    // The first reading is discarded, the next one begins the alarm; two failures pass silently, the
    // third is the streak; then readings are back, still above the range.
    adapter.readings = {above, above, refused, refused, refused, above};
    const int scripted = static_cast<int>(adapter.readings.size());
    std::atomic<int> conversions{0};
    adapter.onConvert = [&] { ++conversions; };

    window->onStartStopClicked();
    ASSERT_TRUE(waitFor([&] { return conversions > scripted + 1; }));
    window->onStartStopClicked();

    EXPECT_EQ(sound.plays, 2);
    EXPECT_GE(sound.stops, 2); // the streak, and the stop command
    const QString t = formatTemp(25.0625);
    const QString alarm = Texts::EventAlarmLine.arg(t, formatTemp(10.0), formatTemp(20.0));
    // Each line names its sensor.
    const auto line = [](const QString& event) {
        return Texts::SensorEventLine.arg(Texts::UnknownDevice, QStringLiteral("2891A2B3C4D5E6F7"), event);
    };
    EXPECT_EQ(journal, QStringList({line(alarm), line(Texts::EventFailureLine), line(alarm)}));
}
