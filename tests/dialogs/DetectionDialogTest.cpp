#include "DetectionDialog.h"
#include "Lamp.h"
#include "OpenPort.h"
#include "ProgramState.h"

#include "Colors.h"
#include "FakeAdapter.h"
#include "FakeClock.h"
#include "FakePortView.h"
#include "MessageAnswerer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
// Everything one detection needs, with port 3 configured.
struct Detection
{
    ProgramState state;
    FakeAdapter adapter;
    FakePortView view;
    MessageAnswerer messages;
    FakeClock clock;
    const QDateTime m_start = clock.now();

    Detection()
    {
        state.Port = 3;
        state.SerialNumber = QStringLiteral("left from before");
    }

    // Time spent on the fake clock since the fixture was made, in sleeps and timers alike.
    qint64 elapsedMs() const { return m_start.msecsTo(clock.now()); }

    struct Shown
    {
        QString sensor;
        QString sn;
        QFont sensorFont;
        QColor sensorColor;
        bool lampsVisible;
    };

    // Shows the dialog modally; its own search closes it.
    Shown run()
    {
        DetectionDialog dialog(state, adapter, view, messages, clock);
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        const auto* sensor = dialog.findChild<QLabel*>(QStringLiteral("Sensor"));
        const auto* sn = dialog.findChild<QLabel*>(QStringLiteral("SN"));
        bool lamps = false;
        for (int i = 1; i <= 3; ++i)
            lamps = lamps || !dialog.lamp(i)->isHidden();
        return {sensor->text(), sn->text(), sensor->font(), sensor->palette().color(QPalette::WindowText),
                lamps};
    }
};
} // namespace

TEST(Detection, OutcomeByAnswer)
{
    const struct
    {
        const char* serial;
        std::uint8_t found;
        std::uint8_t type;
        const char* sensorText;
        const char* panel0;
    } cases[] = {
        {"10000700000000AB", 1, kSensorDS1820, "Найден датчик: DS1820", "DS1820"},
        {"100008000000005C", 1, kSensorDS18S20, "Найден датчик: DS18S20", "DS18S20"},
        {"2891A2B3C4D5E6F7", 1, kSensorDS18B20, "Найден датчик: DS18B20", "DS18B20"},
        {"22A1B2C3D4E5F607", 1, kSensorUnknown, "Найдено неизвестное устройство!", "Неизвестное устройство"},
        {"no hex here", 1, kSensorUnknown, "Найдено неизвестное устройство!", "Неизвестное устройство"},
        {"10", 1, kSensorDS1820, "Найден датчик: DS1820", "DS1820"},
        {"", 0, kSensorUnknown, "Датчик не обнаружен!", "(unchanged)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        Detection d;
        d.adapter.serial = QString::fromUtf8(c.serial);
        const Detection::Shown shown = d.run();

        EXPECT_EQ(d.state.SensorFound, c.found);
        EXPECT_EQ(d.state.SensorType, c.type);
        EXPECT_EQ(shown.sensor, QString::fromUtf8(c.sensorText));
        EXPECT_EQ(d.view.sensorPanel, QString::fromUtf8(c.panel0));
        EXPECT_FALSE(shown.lampsVisible);
        // The port was opened and marked.
        EXPECT_EQ(d.view.log, QStringList({"uncheck", "check 3"}));
        EXPECT_EQ(d.view.portPanel, "COM3");
        EXPECT_TRUE(d.messages.shown.empty());

        QStringList expectedCalls = {"kpDone", "kpInit(3)", "kpReadSN"};
        if (c.found) {
            EXPECT_EQ(shown.sn, "Серийный номер: " + QString::fromUtf8(c.serial));
            EXPECT_EQ(d.state.SerialNumber, QString::fromUtf8(c.serial));
            EXPECT_FALSE(shown.sensorFont.bold());
            // Activation to closing: 500 + 200 + 500 + 1000 ms.
            EXPECT_EQ(d.elapsedMs(), 2200);
        } else {
            expectedCalls << "kpReadSN"
                          << "kpReadSN";
            EXPECT_EQ(shown.sn, "");
            EXPECT_EQ(d.state.SerialNumber, "");
            EXPECT_TRUE(shown.sensorFont.bold());
            EXPECT_EQ(shown.sensorColor.name(), toQColor(Colors::clBlue).name());
            // 500 + 3 * (200 + 500) + 500 + 1000 ms.
            EXPECT_EQ(d.elapsedMs(), 4100);
        }
        EXPECT_EQ(d.adapter.calls(), expectedCalls);
    }
}

TEST(Detection, AllThreeLampsLitWhenTheDeviceAnswersAtTheThirdAttempt)
{
    Detection d;
    d.adapter.serialAnswers = {QString(), QString()};
    d.adapter.serial = QStringLiteral("2891A2B3C4D5E6F7");

    DetectionDialog dialog(d.state, d.adapter, d.view, d.messages, d.clock);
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
    } lamps[] = {{{134, 51}, Colors::clGreen}, {{158, 51}, Colors::clYellow}, {{182, 51}, Colors::clRed}};
    const qreal dpr = atThirdAttempt.devicePixelRatio();
    for (const auto& lamp : lamps) {
        const QPoint inside = (lamp.topLeft + QPoint(8, 8)) * dpr;
        const QPoint outline = lamp.topLeft * dpr;
        EXPECT_EQ(atThirdAttempt.pixelColor(inside).name(), toQColor(lamp.color).name()) << lamp.topLeft.x();
        EXPECT_EQ(atThirdAttempt.pixelColor(outline).name(), toQColor(Colors::clBlack).name())
            << lamp.topLeft.x();
    }
    // Then the lamps give way to the result.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(dialog.lamp(i)->isHidden());
    EXPECT_EQ(d.state.SensorFound, 1);
    EXPECT_EQ(d.state.SensorType, kSensorDS18B20);
    EXPECT_EQ(d.elapsedMs(), 500 + 3 * 200 + 2 * 500 + 500 + 1000);
}

// Without an open port no serial number is asked for: no port is marked, nothing is found, and the dialog
// keeps only its first tick, the lamps' hiding and the result's showing: 500 + 500 + 1000 ms.
TEST(Detection, NoSearchWithoutAnOpenPort)
{
    const struct
    {
        const char* what;
        std::uint8_t port;
        std::int32_t initResult;
        QStringList calls;
        const char* portPanel; // "COM3" before
        const char* message;   // the error shown first, if any
    } cases[] = {
        // Port 0 stands for none chosen: nothing is opened or reported, and the panel is left alone.
        {"port 0", 0, 1, {"kpDone"}, "COM3", nullptr},
        // A port that does not open is reported before the result, and the panel names no port.
        {"port 7 does not open", 7, 0, {"kpDone", "kpInit(7)"}, "", "Порт COM7 недоступен!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Detection d;
        d.state.Port = c.port;
        d.adapter.initResult = c.initResult;
        d.adapter.serial = QStringLiteral("2891A2B3C4D5E6F7");
        d.view.portPanel = QStringLiteral("COM3");
        const Detection::Shown shown = d.run();

        EXPECT_EQ(d.adapter.calls(), c.calls);
        EXPECT_EQ(d.view.log, QStringList({"uncheck"}));
        EXPECT_EQ(d.view.checkedPort, -1);
        EXPECT_EQ(d.view.portPanel, QString::fromUtf8(c.portPanel));
        if (c.message) {
            ASSERT_EQ(d.messages.shown.size(), 1u);
            EXPECT_EQ(d.messages.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(d.messages.shown[0].icon, MsgIcon::Error);
            EXPECT_EQ(d.messages.shown[0].buttons, QList<MsgButton>({MsgButton::Ok}));
        } else {
            EXPECT_TRUE(d.messages.shown.empty());
        }
        EXPECT_EQ(shown.sensor, "Датчик не обнаружен!");
        EXPECT_EQ(d.state.SensorFound, 0);
        EXPECT_EQ(d.state.SensorType, kSensorUnknown);
        EXPECT_EQ(d.elapsedMs(), 500 + 500 + 1000);
    }
}

TEST(Detection, UserCannotCloseTheDialog)
{
    Detection d;
    d.adapter.serial = QStringLiteral("2891A2B3C4D5E6F7");
    DetectionDialog dialog(d.state, d.adapter, d.view, d.messages, d.clock);
    EXPECT_EQ(dialog.windowTitle(), "Инициализация датчика");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(dialog.size(), QSize(333, 96));
    const auto* find = dialog.findChild<QLabel*>(QStringLiteral("lbFindSensor"));
    EXPECT_EQ(find->text(), "Поиск датчика на порте COM3...");
    EXPECT_EQ(d.state.SerialNumber, "");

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
    EXPECT_EQ(d.state.SensorFound, 1);
}

TEST(openPort, OpensAndMarksThePort)
{
    FakeAdapter adapter;
    FakePortView view;
    MessageAnswerer messages;
    EXPECT_TRUE(openPort(12, adapter, view, messages));
    EXPECT_EQ(adapter.calls(), QStringList({"kpDone", "kpInit(12)"}));
    EXPECT_EQ(view.log, QStringList({"uncheck", "check 12"}));
    EXPECT_EQ(view.portPanel, "COM12");
    EXPECT_TRUE(messages.shown.empty());
}
