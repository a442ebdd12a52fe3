// The whole program against the simulated bus: the real adapter library reached through KP36_PORTS,
// the main window, the detection dialog and the measuring thread, with the fake clock for every delay.
#include "BusSimulator.h"
#include "FakeAlarmSound.h"
#include "FakeClock.h"
#include "MenuClicks.h"
#include "MessageAnswerer.h"
#include "WaitFor.h"

#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "dialogs/DetectionDialog.h"
#include "sensor/KernelBinding.h"
#include "ui_MainWindow.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// A fake clock that lets the test look at the program as a timer's wait ends, before its step runs.
class WatchedClock : public FakeClock
{
public:
    std::function<void(int)> onWaitEnd;
    void singleShot(int ms, QObject* context, std::function<void()> f) override
    {
        FakeClock::singleShot(ms, context, [this, ms, f = std::move(f)] {
            if (onWaitEnd)
                onWaitEnd(ms);
            f();
        });
    }
};

QString romText(const std::array<std::uint8_t, 8>& rom)
{
    QString text;
    for (std::uint8_t b : rom)
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

// The adapter the sensor sits behind; behind the DS2480B it draws its power from the data line.
struct AdapterCase
{
    const char* name;
    BusSimulator::Adapter adapter;
    bool parasite;
    const char* hint;                        // the port panel's
    std::vector<std::uint8_t> firstCommands; // the set-up's, then the loop's first
};

class SensorEndToEnd : public ::testing::TestWithParam<AdapterCase>
{
};

INSTANTIATE_TEST_SUITE_P(Adapters, SensorEndToEnd,
                         ::testing::Values(AdapterCase{"Passive",
                                                       BusSimulator::Adapter::Passive,
                                                       false,
                                                       "Адаптер: пассивный (UART)",
                                                       {0xBE, 0x4E, 0x44}},
                                           // READ POWER SUPPLY comes before the first conversion.
                                           AdapterCase{"Ds2480bParasitePower",
                                                       BusSimulator::Adapter::DS2480B,
                                                       true,
                                                       "Адаптер: DS2480B",
                                                       {0xBE, 0x4E, 0xB4, 0x44}}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

TEST_P(SensorEndToEnd, FindsTheDS18B20SetsTwelveBitsShowsItsReadingAndSurvivesAReplug)
{
    const AdapterCase& c = GetParam();
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());

    // A DS18B20 left at 9 bits, where 25.0625 °C would convert to 25.0.
    BusSimulator bus(BusSimulator::Device::DS18B20, std::string(), c.adapter);
    bus.setParasitePower(c.parasite);
    std::array<std::uint8_t, 8> pad = {0x50, 0x05, 0x4B, 0x46, 0x1F, 0xFF, 0x0C, 0x10};
    bus.setScratchpad(pad);
    bus.setTemperature(25.0625);
    qputenv("KP36_PORTS", QByteArray("COM120=") + QByteArray::fromStdString(bus.path()));

    QString error;
    const auto kernel = KernelBinding::load(KernelBinding::defaultLibraryPath(), &error);
    ASSERT_TRUE(kernel) << error.toStdString();

    ProgramState state;
    WatchedClock clock;
    MessageAnswerer messages;
    FakeAlarmSound sound;
    MainWindow window(
        state, *kernel, clock, messages, sound,
        {home.filePath(QStringLiteral("settings.reg")), QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36")});

    // What the detection dialog shows while its result stands.
    QString shownSensor, shownSN;
    clock.onWaitEnd = [&](int ms) {
        if (ms != DetectionDialog::kResultShownMs || QThread::currentThread() != window.thread())
            return;
        if (const auto* dialog = window.findChild<DetectionDialog*>()) {
            shownSensor = dialog->findChild<QLabel*>(QStringLiteral("sensorLabel"))->text();
            shownSN = dialog->findChild<QLabel*>(QStringLiteral("serialNumberLabel"))->text();
        }
    };

    // Choosing the port in the menu runs the detection on it.
    QAction* item = nullptr;
    for (QAction* a : window.ui().portMenu->actions())
        if (a->text() == QStringLiteral("COM120"))
            item = a;
    ASSERT_TRUE(item);
    item->trigger();

    const QString serial = romText(bus.rom());
    EXPECT_EQ(shownSensor, "Найден датчик: DS18B20");
    EXPECT_EQ(shownSN, "Серийный номер: " + serial);
    EXPECT_EQ(state.shown().SensorFound, 1);
    EXPECT_EQ(state.shown().SensorType, kSensorDS18B20);
    EXPECT_EQ(state.shown().SerialNumber, serial);
    EXPECT_EQ(window.ui().sensorStatusLabel->text(), "DS18B20");
    EXPECT_EQ(window.ui().portStatusLabel->text(), "COM120");
    EXPECT_EQ(window.ui().portStatusLabel->toolTip(), QString::fromUtf8(c.hint));
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(messages.shown.empty());

    // F9: the set-up comes before the first conversion, and the reading is shown at 12 bits.
    bus.clearRecords();
    window.onStartStopClicked();
    const QString expected = QStringLiteral("(25.1 °C)");
    EXPECT_TRUE(waitFor([&] { return window.applicationTitle().endsWith(expected); }))
        << window.applicationTitle().toStdString();

    // The adapter pulled out: after the two tolerated failures the sensor error shows; plugged back in,
    // the readings return without a restart.
    bus.unplug();
    EXPECT_TRUE(waitFor([&] { return window.applicationTitle() == QStringLiteral("Ошибка датчика!"); }))
        << window.applicationTitle().toStdString();
    bus.replug();
    EXPECT_TRUE(waitFor([&] { return window.applicationTitle().endsWith(expected); }))
        << window.applicationTitle().toStdString();

    window.onStartStopClicked();
    EXPECT_EQ(state.Measuring, 0);

    // The set-up reads the configuration and writes it back with both resolution bits before the
    // loop's first conversion.
    std::vector<std::uint8_t> commands = bus.commandLog();
    ASSERT_GE(commands.size(), c.firstCommands.size());
    commands.resize(c.firstCommands.size());
    EXPECT_EQ(commands, c.firstCommands);
    EXPECT_EQ(bus.brownOuts(), 0);
    const auto writes = bus.scratchpadWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], std::vector<std::uint8_t>({0x4B, 0x46, 0x7F}));
    EXPECT_EQ(state.shown().copyHistory().Samples[0].T, 25.0625);
}

// A user who plugs the adapter in after the start and later swaps it for one of the other kind on the
// same port: the port menu lists what is there each time it opens, and the port panel's hint follows the
// swap without another detection.
TEST(SensorEndToEndPlugging, ThePortMenuAndTheAdapterHintFollowWhatIsPluggedIn)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("KP36_W1_ROOT", home.filePath(QStringLiteral("no-w1")).toUtf8());
    qunsetenv("KP36_PORTS");
    const std::string link = home.filePath(QStringLiteral("adapter")).toStdString();

    QString error;
    const auto kernel = KernelBinding::load(KernelBinding::defaultLibraryPath(), &error);
    ASSERT_TRUE(kernel) << error.toStdString();
    ProgramState state;
    FakeClock clock;
    MessageAnswerer messages;
    FakeAlarmSound sound;
    MainWindow window(
        state, *kernel, clock, messages, sound,
        {home.filePath(QStringLiteral("settings.reg")), QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36")});
    QMenu* ports = window.ui().portMenu;
    const auto shownAtOpening = [&] {
        ports->popup(QPoint(10, 10));
        QStringList captions;
        for (QAction* a : ports->actions())
            captions << a->text();
        ports->hide();
        return captions;
    };
    const QString port = QStringLiteral("COM120");
    EXPECT_FALSE(shownAtOpening().contains(port));

    // Plugged in, and named in the variable: the next opening lists it, and picking it finds the sensor.
    auto passive = std::make_unique<BusSimulator>(BusSimulator::Device::DS18B20, link);
    qputenv("KP36_PORTS", QByteArray("COM120=") + QByteArray::fromStdString(link));
    EXPECT_TRUE(shownAtOpening().contains(port));
    clickItem(ports, port);
    EXPECT_EQ(state.shown().SensorFound, 1);
    EXPECT_EQ(window.ui().portStatusLabel->text(), port);
    EXPECT_EQ(window.ui().portStatusLabel->toolTip(), Texts::AdapterPassive);

    window.onStartStopClicked();
    const auto reading = [&] { return window.applicationTitle().endsWith(QStringLiteral(" °C)")); };
    EXPECT_TRUE(waitFor(reading)) << window.applicationTitle().toStdString();

    // Pulled out, and a DS2480B plugged in on the same port: readings return, and the hint names it.
    passive->unplug();
    EXPECT_TRUE(waitFor([&] { return window.applicationTitle() == QStringLiteral("Ошибка датчика!"); }))
        << window.applicationTitle().toStdString();
    passive.reset();
    BusSimulator chip(BusSimulator::Device::DS18B20, link, BusSimulator::Adapter::DS2480B);
    EXPECT_TRUE(waitFor(reading)) << window.applicationTitle().toStdString();
    EXPECT_TRUE(waitFor([&] { return window.ui().portStatusLabel->toolTip() == Texts::AdapterDs2480b; }))
        << window.ui().portStatusLabel->toolTip().toStdString();
    window.onStartStopClicked();
    EXPECT_EQ(state.Measuring, 0);
    EXPECT_EQ(window.ui().portStatusLabel->text(), port);
    qunsetenv("KP36_PORTS");
}
