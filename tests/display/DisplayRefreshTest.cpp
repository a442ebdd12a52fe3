/*
 * Runs the display refresh and the alarm against fake views and a fake sound, and checks what
 * reaches the indicator, the readouts, the thermometer and the speaker. The fixture puts one
 * program state behind a real indicator, alarm and refresh: a test changes that state or records a
 * reading, calls refreshDisplay(), then looks at the fakes. Changes to the state or to the
 * alarm-elsewhere flag are followed by a refresh before their effect is checked. The tests step
 * the blinking by calling onTimerTick() themselves, so none has to wait for the timer.
 */
#include "display/DisplayRefresh.h"
#include "FakeAlarmSound.h"
#include "PixelTest.h"
#include "core/History.h"
#include "core/Texts.h"
#include "core/ThermometerGeometry.h"
#include "display/Alarm.h"
#include "display/TemperatureIndicator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Five different values, so a colour read back from the indicator tells which setting it came
// from.
constexpr TColor kNormal = 0xC4FFC4;
constexpr TColor kStop = 0xE7CEFF;
constexpr TColor kError = 0xFFB7B7;
constexpr TColor kLoT = 0xFFA953;
constexpr TColor kHiT = 0xB366FF;

struct FakeAlarmView : AlarmView
{
    void restoreAndRaise() override { ++restores; }
    void showSignalUse(bool on) override { menuChecked = on; }
    int restores = 0;
    bool menuChecked = false;
};

struct FakeDisplayView : DisplayView
{
    void showReadouts(const QString& max, const QString& min, const QString& avg) override
    {
        // Each call replaces the vector, so it holds the latest three texts in the order max, min,
        // avg, and is empty before the first call.
        readouts = {max, min, avg};
    }
    void showThermometer(const QImage& image) override
    {
        thermometer = image;
        ++thermometerShown;
    }
    // The content is dropped: these tests only ask whether a chart was handed over, not what is in
    // it.
    void showChart(ChartContent) override { ++chartShown; }
    void showProductTitle() override { ++titles; }

    std::vector<QString> readouts;
    QImage thermometer;
    int thermometerShown = 0;
    int chartShown = 0;
    int titles = 0;
};

struct DisplayRefreshFixture : ::testing::Test
{
    DisplayRefreshFixture()
    {
        state.NormalColor = kNormal;
        state.StopColor = kStop;
        state.ErrorColor = kError;
        state.LoTColor = kLoT;
        state.HiTColor = kHiT;
        state.SignalUse = 1;
        state.shown().ControlT = 1; // the permitted range is watched
        state.shown().LoL = 10.0;
        state.shown().HiL = 30.0;
        state.Measuring = 1;
        // Keeps each image the indicator hands over, in order, so a test can count the drawings of
        // one refresh and look at the earlier ones too.
        indicator.setSurface([this](const QImage& image) { drawn.push_back(image); });
    }

    // Puts one reading into the shown sensor's history and brings its statistics up to date;
    // nothing is drawn until the test calls refreshDisplay().
    void reading(double T)
    {
        recordValidReading(state.shown(), T);
        advanceStatistics(state.shown());
    }

    // Members are built in the order they are declared, so what alarm and display are given has to
    // stand above them, and alarm above display.
    ProgramState state;
    TemperatureIndicator indicator;
    std::vector<QImage> drawn;
    FakeAlarmSound sound;
    FakeAlarmView alarmView;
    FakeDisplayView view;
    Alarm alarm{state, indicator, sound, alarmView};
    DisplayRefresh display{state, indicator, alarm, view};
};
} // namespace

TEST_F(DisplayRefreshFixture, AlarmRules)
{
    // Passive is set up as Measuring 0 and Error as SensorError 1; Normal has measuring on and no
    // error.
    enum class Shown { Passive, Error, Normal };
    struct Row
    {
        Shown shown;
        double T; // permitted range 10..30
        bool controlT;
        bool signalUse;
        bool activeBefore;
        int starts; // restore + sound started
        int stops;  // sound stopped + timer disabled
        // AlarmColor is set to 0 before each refresh, so 0 here means that the refresh chose no
        // limit colour.
        TColor alarmColor;
    };
    // In the first row 35.0 is above 30 and no alarm runs, so one start and kHiT are expected. In
    // the fourth the signal is off: the running alarm stops, yet the colour is still kHiT, because
    // the colour depends on ControlT and not on SignalUse.
    const Row rows[] = {
        {Shown::Normal, 35.0, true, true, false, 1, 0, kHiT},
        {Shown::Normal, 5.0, true, true, false, 1, 0, kLoT},
        {Shown::Normal, 5.0, true, true, true, 0, 0, kLoT}, // never started twice
        {Shown::Normal, 35.0, true, false, true, 0, 1, kHiT},
        {Shown::Normal, 35.0, true, false, false, 0, 0, kHiT},
        {Shown::Normal, 20.0, true, true, true, 0, 1, 0},
        {Shown::Normal, 30.0, true, true, false, 0, 0, 0}, // a limit itself is in range
        {Shown::Normal, 35.0, false, true, true, 0, 1, 0},
        {Shown::Normal, 35.0, false, true, false, 0, 0, 0},
        {Shown::Error, 35.0, true, true, true, 0, 1, 0},
        {Shown::Error, 35.0, true, true, false, 0, 0, 0},
        {Shown::Passive, 35.0, true, true, true, 0, 0, 0}, // runs on until a reading decides
        {Shown::Passive, 35.0, true, true, false, 0, 0, 0},
    };
    int index = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(index++);
        // Rows share one state, so the readings of the row before have to go first.
        resetHistory(state.shown());
        reading(r.T);
        state.shown().History.SensorError = r.shown == Shown::Error ? 1 : 0;
        state.Measuring = r.shown == Shown::Passive ? 0 : 1;
        state.SignalUse = r.signalUse;
        state.shown().AlarmColor = 0;
        state.shown().ControlT = r.controlT ? 1 : 0;
        if (r.activeBefore)
            alarm.start();
        else
            alarm.stop();
        // Bringing the alarm into its starting state can already have moved these counters; zeroed
        // here, they count only what the refresh does.
        sound.plays = sound.stops = 0;
        alarmView.restores = 0;

        display.refreshDisplay();

        EXPECT_EQ(alarmView.restores, r.starts);
        EXPECT_EQ(sound.plays, r.starts);
        EXPECT_EQ(sound.stops, r.stops);
        // For the Passive row with a running alarm this is (true or 0) and not 0, so the alarm
        // must still be on.
        const bool activeAfter = (r.activeBefore || r.starts) && !r.stops;
        EXPECT_EQ(alarm.isActive(), activeAfter);
        EXPECT_EQ(sound.playing, activeAfter);
        EXPECT_EQ(state.shown().AlarmColor, r.alarmColor);
    }
}

TEST_F(DisplayRefreshFixture, ReadoutsAndIndicatorTextsPerState)
{
    reading(10.0);
    reading(30.0);
    state.SignalUse = 0;
    display.refreshDisplay();
    EXPECT_EQ(indicator.text(), QStringLiteral("30.0 °C"));
    EXPECT_EQ(indicator.size(), 36);
    EXPECT_EQ(indicator.color(), kNormal);
    // AVG is the midrange of TMax and TMin.
    EXPECT_EQ(view.readouts, (std::vector<QString>{QStringLiteral("30.0 °C  "), QStringLiteral("10.0 °C  "),
                                                   QStringLiteral("20.0 °C  ")}));
    EXPECT_EQ(view.titles, 0);

    // The two readings stay in the history; measuring being off is enough to turn every text into
    // dashes.
    state.Measuring = 0;
    display.refreshDisplay();
    EXPECT_EQ(indicator.text(), QStringLiteral("- - - °C"));
    EXPECT_EQ(indicator.color(), kStop);
    EXPECT_EQ(view.readouts, std::vector<QString>(3, QStringLiteral("- - - °C  ")));
    EXPECT_EQ(view.titles, 1);
    // Row 151 lies in the bulb, so the track colour there means that the thermometer is drawn
    // empty.
    EXPECT_EQ(pixelAt(view.thermometer, ThermometerGeometry::kTubeX, 151), Colors::ThermTrack);
}

TEST_F(DisplayRefreshFixture, SensorErrorDrawsTheIndicatorTwiceAndLeavesTheRestAlone)
{
    reading(23.3);
    display.refreshDisplay();
    const int thermometers = view.thermometerShown;
    const int charts = view.chartShown;
    // The refresh of the valid reading has drawn as well; cleared here, the list holds only the
    // drawings of the sensor error.
    drawn.clear();

    recordSensorError(state.shown());
    display.refreshDisplay();

    ASSERT_EQ(drawn.size(), 2u);
    // A second indicator is given the same text colour, size, background and text, and its
    // compose() yields the image that each drawing must equal. Only the text changes between the
    // two.
    TemperatureIndicator expected;
    expected.setTextColor(indicator.textColor());
    expected.setSize(12);
    expected.setColor(kError);
    expected.setTemperatureText(QStringLiteral("23.3 °C"));
    EXPECT_EQ(drawn[0], expected.compose()); // the old text at the new size on the new colour
    expected.setTemperatureText(Texts::IndicatorSensorError);
    EXPECT_EQ(drawn[1], expected.compose());
    EXPECT_EQ(view.thermometerShown, thermometers);
    EXPECT_EQ(view.chartShown, charts);
}

TEST_F(DisplayRefreshFixture, BlinkAlternatesAndGoesOnFromTheLastPhase)
{
    state.BlinkPhase = true; // where an earlier alarm stopped
    reading(20.0);
    // This refresh in range sets the background to kNormal. The one that starts the alarm does not
    // touch it, so the check below relies on this step.
    display.refreshDisplay();
    reading(35.0);
    display.refreshDisplay();
    ASSERT_TRUE(alarm.isActive());
    EXPECT_EQ(indicator.color(), kNormal); // the starting refresh leaves the background alone

    // The phase carried over makes the first tick show kNormal, the colour already there, so the
    // first visible change comes with the second tick.
    const TColor expected[] = {kNormal, kHiT, kNormal, kHiT};
    for (TColor color : expected) {
        alarm.onTimerTick();
        EXPECT_EQ(indicator.color(), color);
    }
    // A reading during the alarm keeps the blinking's colour.
    reading(36.0);
    display.refreshDisplay();
    EXPECT_EQ(indicator.color(), kHiT);
    EXPECT_EQ(sound.plays, 1);
}

// A passive refresh leaves a running alarm on, as the Passive rows of AlarmRules show, so the
// silence here depends on the call of alarm.stop().
TEST_F(DisplayRefreshFixture, StopCommandSilencesTheAlarm)
{
    reading(35.0);
    display.refreshDisplay();
    ASSERT_TRUE(sound.playing);
    alarm.onTimerTick();

    // What the stop command does: the sound and the timer first, then the passive refresh.
    alarm.stop();
    state.Measuring = 0;
    display.refreshDisplay();

    EXPECT_FALSE(sound.playing);
    EXPECT_FALSE(alarm.blinkTimer().isActive());
    EXPECT_EQ(indicator.color(), kStop);
}

TEST_F(DisplayRefreshFixture, SignalMenuSwitchesSignalUse)
{
    state.SignalUse = 1;
    alarm.toggleSignalUse();
    EXPECT_EQ(state.SignalUse, 0);
    // The fake starts with menuChecked false, so this check alone would pass even if the view were
    // never told; the second toggle proves that it is.
    EXPECT_FALSE(alarmView.menuChecked);
    alarm.toggleSignalUse();
    EXPECT_EQ(state.SignalUse, 1);
    EXPECT_TRUE(alarmView.menuChecked);
}

TEST_F(DisplayRefreshFixture, AnotherSensorsAlarmSoundsWhileTheIndicatorKeepsItsColours)
{
    // The shown sensor is in range; another's alarm stands.
    reading(20.0);
    display.setAlarmElsewhere(true);
    display.refreshDisplay();
    ASSERT_TRUE(alarm.isActive());
    EXPECT_EQ(alarmView.restores, 1);
    EXPECT_TRUE(sound.playing);
    // More than one tick, so that both phases of the blinking are seen to leave the colour alone.
    for (int tick = 0; tick < 3; ++tick) {
        alarm.onTimerTick();
        EXPECT_EQ(indicator.color(), kNormal) << tick;
    }
    // The shown sensor's own alarm joins: now the indicator blinks, the sound is not started twice.
    reading(35.0);
    display.refreshDisplay();
    alarm.onTimerTick();
    // Which phase comes next is not assumed: two ticks in a row must simply give different
    // colours.
    const TColor first = indicator.color();
    alarm.onTimerTick();
    EXPECT_NE(indicator.color(), first);
    EXPECT_EQ(sound.plays, 1);
    // Its alarm ends while the other's stands: the indicator goes back to normal, the sound goes on.
    reading(20.0);
    display.refreshDisplay();
    EXPECT_EQ(indicator.color(), kNormal);
    alarm.onTimerTick();
    EXPECT_EQ(indicator.color(), kNormal);
    EXPECT_TRUE(sound.playing);
    // A failure of the shown sensor shows the error colour, which the ticks leave alone.
    state.shown().History.SensorError = 1;
    display.refreshDisplay();
    alarm.onTimerTick();
    EXPECT_EQ(indicator.color(), kError);
    EXPECT_TRUE(alarm.isActive());
    // The other's alarm ends: silence.
    display.setAlarmElsewhere(false);
    // The shown sensor still has its error, which raises no alarm of its own, so nothing is left
    // to keep the sound going.
    display.refreshDisplay();
    EXPECT_FALSE(alarm.isActive());
    EXPECT_FALSE(sound.playing);
    // Without the alarm signal another's alarm is silent too.
    state.shown().History.SensorError = 0;
    state.SignalUse = 0;
    display.setAlarmElsewhere(true);
    display.refreshDisplay();
    EXPECT_FALSE(alarm.isActive());
}
TEST_F(DisplayRefreshFixture, FahrenheitShowsEveryTextInTheUnitAndKeepsTheValuesInCelsius)
{
    state.Units = TempUnit::Fahrenheit;
    reading(-55.0);
    // 21.4375 is 21 + 7/16, which a double holds exactly, so the history can be compared with
    // EXPECT_EQ below. In Fahrenheit it is 21.4375 * 1.8 + 32 = 70.5875, shown as 70.6.
    reading(21.4375);
    state.SignalUse = 0;
    display.refreshDisplay();
    EXPECT_EQ(indicator.text(), QStringLiteral("70.6 °F"));
    // MIN/AVG/MAX of the °C values, each converted once: AVG of -55 and 21.4375 is -16.78 °C = 1.8 °F.
    EXPECT_EQ(view.readouts, (std::vector<QString>{QStringLiteral("70.6 °F  "), QStringLiteral("-67.0 °F  "),
                                                   QStringLiteral("1.8 °F  ")}));
    EXPECT_EQ(state.shown().copyHistory().Samples[0].T, 21.4375) << "the history stays in °C";
    state.Measuring = 0;
    display.refreshDisplay();
    EXPECT_EQ(indicator.text(), QStringLiteral("- - - °F"));
    EXPECT_EQ(view.readouts, std::vector<QString>(3, QStringLiteral("- - - °F  ")));
}
