#include "dialogs/DetectionDialog.h"
#include "dialogs/Lamp.h"

#include "FakeAdapter.h"
#include "FakeClock.h"
#include "MessageAnswerer.h"
#include "TimerWatchingClock.h"
#include "core/Colors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Everything one detection on port 3 needs.
struct Detection
{
    std::uint8_t port = 3;
    FakeAdapter adapter;
    MessageAnswerer messages;
    TimerWatchingClock clock;
    const QDateTime m_start = clock.now();

    // Time spent on the fake clock since the fixture was made, in sleeps and timers alike.
    qint64 elapsedMs() const { return m_start.msecsTo(clock.now()); }

    struct Shown
    {
        QString sensor;
        QString sn;
        QFont sensorFont;
        QColor sensorColor;
        bool lampsVisible;
        DetectionResult result;
    };

    // Shows the dialog modally; its own search closes it.
    Shown run()
    {
        DetectionDialog dialog(port, adapter, messages, clock);
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        const auto* sensor = dialog.findChild<QLabel*>(QStringLiteral("sensorLabel"));
        const auto* sn = dialog.findChild<QLabel*>(QStringLiteral("serialNumberLabel"));
        bool lamps = false;
        for (int i = 1; i <= 3; ++i)
            lamps = lamps || !dialog.lamp(i)->isHidden();
        return {sensor->text(), sn->text(),
                sensor->font(), sensor->palette().color(QPalette::WindowText),
                lamps,          dialog.detectionResult()};
    }
};
} // namespace

TEST(Detection, OutcomeByAnswer)
{
    const struct
    {
        const char* serial;
        bool found;
        std::uint8_t type;
        const char* sensorText;
    } cases[] = {
        {"10000700000000AB", true, kSensorDS1820, "Найден датчик: DS1820"},
        {"100008000000005C", true, kSensorDS18S20, "Найден датчик: DS18S20"},
        {"2891A2B3C4D5E6F7", true, kSensorDS18B20, "Найден датчик: DS18B20"},
        {"22A1B2C3D4E5F607", true, kSensorUnknown, "Найдено неизвестное устройство!"},
        {"no hex here", true, kSensorUnknown, "Найдено неизвестное устройство!"},
        {"10", true, kSensorDS1820, "Найден датчик: DS1820"},
        {"", false, kSensorUnknown, "Датчик не обнаружен!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        Detection d;
        d.adapter.serial = QString::fromUtf8(c.serial);
        const Detection::Shown shown = d.run();

        EXPECT_EQ(shown.result.found, c.found);
        EXPECT_EQ(shown.result.sensorType, c.type);
        EXPECT_EQ(shown.sensor, QString::fromUtf8(c.sensorText));
        EXPECT_FALSE(shown.lampsVisible);
        EXPECT_TRUE(shown.result.portOpen);
        EXPECT_TRUE(d.messages.shown.empty());
        // Every delay is a timer step: nothing sleeps on this thread.
        EXPECT_EQ(d.clock.sleptMs(), 0);

        QStringList expectedCalls = {"kpDone", "kpInit(3)", "kpReadSN"};
        if (c.found) {
            EXPECT_EQ(shown.sn, "Серийный номер: " + QString::fromUtf8(c.serial));
            EXPECT_EQ(shown.result.serialNumber, QString::fromUtf8(c.serial));
            EXPECT_FALSE(shown.sensorFont.bold());
            // Activation to closing: 500 + 200 + 500 + 1000 ms.
            EXPECT_EQ(d.elapsedMs(), 2200);
        } else {
            expectedCalls << "kpReadSN"
                          << "kpReadSN";
            EXPECT_EQ(shown.sn, "");
            EXPECT_EQ(shown.result.serialNumber, "");
            EXPECT_TRUE(shown.sensorFont.bold());
            EXPECT_EQ(shown.sensorColor.name(), toQColor(Colors::kBlue).name());
            // 500 + 3 * (200 + 500) + 500 + 1000 ms.
            EXPECT_EQ(d.elapsedMs(), 4100);
        }
        EXPECT_EQ(d.adapter.calls(), expectedCalls);
    }
}

// A library that searches the bus: one device looks as it always did, several are listed a line each
// (ROM code and model, or what it is not), with the same steps on the clock.
TEST(Detection, ABusSearchShowsOneDeviceAsAlwaysAndListsSeveral)
{
    const auto busOf = [](const QStringList& roms) {
        std::vector<FakeAdapter::Device> bus;
        for (const QString& rom : roms)
            bus.push_back({rom, {}, {}, PowerSupply::External, true});
        return bus;
    };
    {
        Detection one;
        one.adapter.searches = true;
        one.adapter.bus = busOf({QStringLiteral("2891A2B3C4D5E6F7")});
        DetectionDialog reference(3, one.adapter, one.messages, one.clock);
        const QSize oneDeviceSize = reference.size();
        const Detection::Shown shown = one.run();
        EXPECT_EQ(shown.sensor, QStringLiteral("Найден датчик: DS18B20"));
        EXPECT_EQ(shown.sn, QStringLiteral("Серийный номер: 2891A2B3C4D5E6F7"));
        EXPECT_EQ(shown.result.devices.size(), 1u);
        EXPECT_EQ(one.elapsedMs(), 2200);
        EXPECT_EQ(one.adapter.calls(), QStringList({"kpDone", "kpInit(3)", "kpSearchROM"}));
        EXPECT_EQ(oneDeviceSize, QSize(333, 96));
    }
    Detection several;
    several.adapter.searches = true;
    several.adapter.bus = busOf({QStringLiteral("2891A2B3C4D5E6F7"), QStringLiteral("10000800000000C3"),
                                 QStringLiteral("3A00000000000012"), QStringLiteral("2200000000000034")});
    several.adapter.garbage = {QStringLiteral("28XX"), QStringLiteral("2891A2B3C4D5E6F7")};
    DetectionDialog dialog(3, several.adapter, several.messages, several.clock);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    const DetectionResult& result = dialog.detectionResult();
    ASSERT_EQ(result.devices.size(), 4u) << "a code that is no ROM code, or one listed already, is no device";
    EXPECT_TRUE(result.devices[1].measured());
    EXPECT_FALSE(result.devices[2].measured());
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("sensorLabel"))->text(),
              QStringLiteral("Найдено устройств: 4"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("serialNumberLabel"))->text(),
              QStringLiteral("2891A2B3C4D5E6F7   DS18B20\n"
                             "10000800000000C3   DS18S20\n"
                             "3A00000000000012   не термометр\n"
                             "2200000000000034   Неизвестное устройство"));
    EXPECT_GT(dialog.height(), 96) << "tall enough for the list";
    EXPECT_EQ(several.elapsedMs(), 2200);
}

TEST(Detection, AllThreeLampsLitWhenTheDeviceAnswersAtTheThirdAttempt)
{
    Detection d;
    d.adapter.serialAnswers = {QString(), QString()};
    d.adapter.serial = QStringLiteral("2891A2B3C4D5E6F7");

    DetectionDialog dialog(d.port, d.adapter, d.messages, d.clock);
    int attempt = 0;
    QImage atThirdAttempt;
    d.adapter.onReadSN = [&] {
        if (++attempt == 3)
            atThirdAttempt = dialog.grab().toImage();
    };
    dialog.exec();

    ASSERT_EQ(attempt, 3);
    ASSERT_FALSE(atThirdAttempt.isNull());
    const struct
    {
        QPoint topLeft;
        TColor color;
    } lamps[] = {{{134, 51}, Colors::kGreen}, {{158, 51}, Colors::kYellow}, {{182, 51}, Colors::kRed}};
    const qreal dpr = atThirdAttempt.devicePixelRatio();
    for (const auto& lamp : lamps) {
        const QPoint inside = (lamp.topLeft + QPoint(8, 8)) * dpr;
        const QPoint outline = lamp.topLeft * dpr;
        EXPECT_EQ(atThirdAttempt.pixelColor(inside).name(), toQColor(lamp.color).name()) << lamp.topLeft.x();
        EXPECT_EQ(atThirdAttempt.pixelColor(outline).name(), toQColor(Colors::kBlack).name())
            << lamp.topLeft.x();
    }
    // Then the lamps give way to the result.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(dialog.lamp(i)->isHidden());
    EXPECT_TRUE(dialog.detectionResult().found);
    EXPECT_EQ(dialog.detectionResult().sensorType, kSensorDS18B20);
    EXPECT_EQ(d.elapsedMs(), 500 + 3 * 200 + 2 * 500 + 500 + 1000);
}

// Without an open port no serial number is asked for and nothing is found; the dialog keeps only its first
// tick, the lamps' hiding and the result's showing: 500 + 500 + 1000 ms.
TEST(Detection, NoSearchWithoutAnOpenPort)
{
    const struct
    {
        const char* what;
        std::uint8_t port;
        std::int32_t initResult;
        QStringList calls;
        const char* message; // the error shown first, if any
    } cases[] = {
        // Port 0 stands for none chosen: nothing is opened or reported.
        {"port 0", 0, 1, {"kpDone"}, nullptr},
        // A port that does not open is reported before the result.
        {"port 7 does not open", 7, 0, {"kpDone", "kpInit(7)"}, "Порт COM7 недоступен!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Detection d;
        d.port = c.port;
        d.adapter.initResult = c.initResult;
        d.adapter.serial = QStringLiteral("2891A2B3C4D5E6F7");
        const Detection::Shown shown = d.run();

        EXPECT_EQ(d.adapter.calls(), c.calls);
        EXPECT_FALSE(shown.result.portOpen);
        if (c.message) {
            ASSERT_EQ(d.messages.shown.size(), 1u);
            EXPECT_EQ(d.messages.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(d.messages.shown[0].icon, MsgIcon::Error);
            EXPECT_EQ(d.messages.shown[0].buttons, QList<MsgButton>({MsgButton::Ok}));
        } else {
            EXPECT_TRUE(d.messages.shown.empty());
        }
        EXPECT_EQ(shown.sensor, "Датчик не обнаружен!");
        EXPECT_FALSE(shown.result.found);
        EXPECT_EQ(shown.result.sensorType, kSensorUnknown);
        EXPECT_EQ(d.elapsedMs(), 500 + 500 + 1000);
    }
}

TEST(Detection, UserCannotCloseTheDialog)
{
    Detection d;
    d.adapter.serial = QStringLiteral("2891A2B3C4D5E6F7");
    DetectionDialog dialog(d.port, d.adapter, d.messages, d.clock);
    EXPECT_EQ(dialog.windowTitle(), "Инициализация датчика");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(dialog.size(), QSize(333, 96));
    const auto* find = dialog.findChild<QLabel*>(QStringLiteral("searchLabel"));
    EXPECT_EQ(find->text(), "Поиск датчика на порте COM3...");

    dialog.show();
    // The search has not run yet: the window manager's close, Escape and Alt+F4 all leave it open.
    EXPECT_FALSE(dialog.close());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(&dialog, &altF4);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(d.adapter.calls().isEmpty());

    // The search, once it runs, closes the dialog itself.
    for (int i = 0; i < 100 && dialog.isVisible(); ++i)
        QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.detectionResult().found);
}

// A close request during any wait of the search is served at once: the waiting step never runs, so the
// adapter is not asked again and no more time passes, and the dialog closes as rejected with nothing found.
TEST(Detection, ACloseRequestDuringAWaitEndsTheSearchAtOnce)
{
    // The waits of a search where nothing answers, counted from 0: the first tick; per attempt the lit
    // lamp (200 ms) and the miss (500 ms); the hidden lamps (500 ms); the result (1000 ms).
    const QStringList opened = {"kpDone", "kpInit(3)"};
    const struct
    {
        const char* what;
        int wait;
        QStringList calls;
        qint64 elapsedMs;
    } cases[] = {
        {"first lamp lit", 1, opened, 500},
        {"after the first miss", 2, opened + QStringList{"kpReadSN"}, 500 + 200},
        {"third lamp lit", 5, opened + QStringList{"kpReadSN", "kpReadSN"}, 500 + 2 * 700},
        {"lamps hidden", 7, opened + QStringList{"kpReadSN", "kpReadSN", "kpReadSN"}, 500 + 3 * 700},
        {"result shown", 8, opened + QStringList{"kpReadSN", "kpReadSN", "kpReadSN"}, 500 + 3 * 700 + 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Detection d;
        DetectionDialog dialog(d.port, d.adapter, d.messages, d.clock);
        d.clock.onWait = [&dialog, &c, waits = 0](int) mutable {
            if (waits++ == c.wait)
                dialog.giveWay();
        };

        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        // A step left behind would run now.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        EXPECT_EQ(d.adapter.calls(), c.calls);
        EXPECT_EQ(d.elapsedMs(), c.elapsedMs);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.detectionResult().found);
        EXPECT_TRUE(dialog.detectionResult().serialNumber.isEmpty());
    }
}
