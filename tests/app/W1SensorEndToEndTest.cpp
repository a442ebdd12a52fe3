// The whole program on a thermometer of the kernel's 1-Wire bus: the real adapter library reading a fake
// sysfs tree through KP36_W1_ROOT, the main window, the detection dialog, the measuring thread and the
// data file, with the fake clock for every delay of the program.
#include "FakeAlarmSound.h"
#include "FakeClock.h"
#include "FakeW1Tree.h"
#include "MessageAnswerer.h"
#include "WaitFor.h"

#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "datafile/DataFile.h"
#include "platform/Folders.h"
#include "sensor/KernelBinding.h"
#include "ui_MainWindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
constexpr const char* kDevice = "28-0000075d0a1b";
// The ROM code of that folder: 28, the serial least significant byte first, and its CRC (worked out apart
// from the program).
const QString kSerial = QStringLiteral("281B0A5D0700003F");
// DS18B20 scratchpads at 12 bits: 25.0625 °C and 30.5 °C.
constexpr std::array<std::uint8_t, 8> kAt25 = {0x91, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x0F, 0x10};
constexpr std::array<std::uint8_t, 8> kAt30 = {0xE8, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x08, 0x10};

// The lines of every data file under folder.
QByteArrayList dataLines(const QString& folder)
{
    QByteArrayList lines;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files)) {
        QFile file(folder + name);
        if (file.open(QIODevice::ReadOnly))
            lines += file.readAll().split('\n');
    }
    lines.removeAll(QByteArray());
    return lines;
}

int linesWith(const QByteArrayList& lines, const char* text)
{
    int n = 0;
    for (const QByteArray& line : lines)
        n += line.contains(text) ? 1 : 0;
    return n;
}
} // namespace

TEST(W1SensorEndToEnd, FindsTheDS18B20LogsItsReadingsAndRidesOutAnUnplug)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qunsetenv("KP36_PORTS");

    FakeW1Tree tree;
    tree.addDevice(kDevice, FakeW1Tree::w1Slave(kAt25));
    tree.write(kDevice, "resolution", "12\n");

    QString error;
    const auto kernel = KernelBinding::load(KernelBinding::defaultLibraryPath(), &error);
    ASSERT_TRUE(kernel) << error.toStdString();

    ProgramState state;
    FakeClock clock;
    MessageAnswerer messages;
    DataFile dataFile(state, clock, messages);
    dataFile.setFormats({QLocale::c(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("H:mm:ss")});
    FakeAlarmSound sound;
    MainWindow window(
        state, *kernel, clock, messages, sound,
        {home.filePath(QStringLiteral("settings.reg")), QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36")},
        &dataFile);
    dataFile.setCloseMainWindow([&] { window.close(); });
    dataFile.setStopMeasuring([&] { window.measuringFailed(); });

    // The first thermometer on the bus is COM97; choosing it runs the detection.
    QAction* item = nullptr;
    for (QAction* a : window.ui().portMenu->actions())
        if (a->text() == QStringLiteral("COM97"))
            item = a;
    ASSERT_TRUE(item);
    item->trigger();
    EXPECT_EQ(state.shown().SensorFound, 1);
    EXPECT_EQ(state.shown().SensorType, kSensorDS18B20);
    EXPECT_EQ(state.shown().SerialNumber, kSerial);
    EXPECT_EQ(window.ui().sensorStatusLabel->text(), "DS18B20");
    EXPECT_EQ(window.ui().portStatusLabel->text(), "COM97");

    window.onStartStopClicked();
    const auto titleEnds = [&](const char* text) {
        return waitFor([&] { return window.applicationTitle().endsWith(QString::fromUtf8(text)); });
    };
    EXPECT_TRUE(titleEnds("(25.1 °C)")) << window.applicationTitle().toStdString();
    tree.write(kDevice, "w1_slave", FakeW1Tree::w1Slave(kAt30));
    EXPECT_TRUE(titleEnds("(30.5 °C)")) << window.applicationTitle().toStdString();

    // Unplugged, the kernel drops the folder: the sensor error shows. Back, the readings resume.
    tree.unplug(kDevice);
    EXPECT_TRUE(waitFor([&] { return window.applicationTitle() == QStringLiteral("Ошибка датчика!"); }))
        << window.applicationTitle().toStdString();
    tree.replug(kDevice);
    EXPECT_TRUE(titleEnds("(30.5 °C)")) << window.applicationTitle().toStdString();

    window.onStartStopClicked();
    EXPECT_EQ(state.Measuring, 0);
    EXPECT_TRUE(messages.shown.empty());

    const QByteArrayList lines =
        dataLines(home.filePath(QStringLiteral("data/")) + Folders::programName() + QStringLiteral("/DATA/"));
    EXPECT_GE(linesWith(lines, ",25.1,"), 1);
    EXPECT_GE(linesWith(lines, ",30.5,"), 2) << "before the unplug and after it";
    // Already at 12 bits: the set-up wrote nothing, which on a real system would take root.
    EXPECT_EQ(tree.read(kDevice, "resolution"), "12\n");
}
