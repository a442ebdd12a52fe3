// The sensors' table: readings handed over from the measuring thread and kept on the event loop's, each
// sensor's latest only, a failure or the run's end taking the temperature away.
#include "metrics/SensorTable.h"

#include "FakeClock.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
Reading reading(const char* rom, double t, bool watched = false, double low = 0.0, double high = 0.0)
{
    Reading r;
    r.sensor = QString::fromLatin1(rom);
    r.name = QStringLiteral("n-") + r.sensor;
    r.t = t;
    r.watched = watched;
    r.low = low;
    r.high = high;
    return r;
}

class SensorTableTest : public testing::Test
{
protected:
    // Hands `readings` over from a thread of their own, as the measuring loop does, and waits for the
    // table to have taken them.
    void fromMeasuringThread(const std::function<void(ReadingSink&)>& calls)
    {
        const int before = changes;
        std::thread([&] { calls(table); }).join();
        ASSERT_TRUE(waitFor([&] { return changes > before; }));
    }

    FakeClock clock;
    SensorTable table{clock};
    int changes = 0;
    QMetaObject::Connection counted =
        QObject::connect(&table, &SensorTable::changed, &table, [this] { ++changes; });
};

TEST_F(SensorTableTest, KeepsEachSensorsLatestReadingAndTakesABurstAtOnce)
{
    fromMeasuringThread([](ReadingSink& sink) {
        sink.runStarted();
        sink.takeReading(reading("28B", 20.0));
        sink.takeReading(reading("28A", 19.0, true, 0.0, 18.0)); // outside its watched range
        sink.takeReading(reading("28B", 21.5));
        sink.takeReading(reading("", 99.0)); // the demonstration
    });
    EXPECT_EQ(changes, 1);
    const std::vector<SensorSample> s = table.samples();
    ASSERT_EQ(s.size(), 2U);
    EXPECT_EQ(s[0], (SensorSample{"28A", "n-28A", true, 19.0, true, clock.now()}));
    EXPECT_EQ(s[1], (SensorSample{"28B", "n-28B", true, 21.5, false, clock.now()}));
}

TEST_F(SensorTableTest, AFailedReadingOrTheRunsEndLeavesNoTemperatureNorAlarm)
{
    fromMeasuringThread([](ReadingSink& sink) {
        sink.takeReading(reading("28A", 19.0, true, 0.0, 18.0));
        sink.takeReading(reading("28B", 20.0));
    });
    const QDateTime firstRead = clock.now();
    clock.advanceMs(5000);
    fromMeasuringThread([](ReadingSink& sink) { sink.takeReading(reading("28A", kNoReading)); });
    std::vector<SensorSample> s = table.samples();
    EXPECT_EQ(s[0], (SensorSample{"28A", "n-28A", false, 0.0, std::nullopt, clock.now()}));
    EXPECT_TRUE(s[1].up);

    clock.advanceMs(5000);
    fromMeasuringThread([](ReadingSink& sink) { sink.runEnded(); });
    s = table.samples();
    EXPECT_FALSE(s[1].up);
    EXPECT_FALSE(s[1].alarm.has_value());
    EXPECT_EQ(s[1].readAt, firstRead) << "the age goes on from the last reading";

    // The next run's reading brings it back.
    fromMeasuringThread([](ReadingSink& sink) {
        sink.runStarted();
        sink.takeReading(reading("28A", 17.0, true, 0.0, 18.0));
    });
    EXPECT_EQ(table.samples()[0], (SensorSample{"28A", "n-28A", true, 17.0, false, clock.now()}));
}

TEST_F(SensorTableTest, ARemovedSensorGoes)
{
    fromMeasuringThread([](ReadingSink& sink) {
        sink.takeReading(reading("28A", 19.0));
        sink.takeReading(reading("28B", 20.0));
    });
    table.sensorRemoved(QStringLiteral("28A"));
    ASSERT_EQ(table.samples().size(), 1U);
    EXPECT_EQ(table.samples()[0].sensor, QStringLiteral("28B"));
}
} // namespace
