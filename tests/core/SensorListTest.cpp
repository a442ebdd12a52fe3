#include "core/Colors.h"
#include "core/History.h"
#include "core/ProgramState.h"
#include "core/SensorModels.h"
#include "core/SensorName.h"

#include <gtest/gtest.h>

namespace {
const QString kA = QStringLiteral("28FF4C1D93160321");
const QString kB = QStringLiteral("28AA00000000B2C4");
const QString kC = QStringLiteral("10D7E3A2010800F1");
} // namespace

TEST(SensorList, TheFirstFoundTakesThePrimarysPlaceAndSettingsOthersJoinNamedByTheirRom)
{
    ProgramState state;
    state.primary().LoL = -5.0;
    state.primary().HiL = 30.0;
    state.primary().ControlT = 1;
    Sensor& a = state.addSensor(kA, kSensorDS18B20);
    EXPECT_EQ(&a, &state.primary());
    EXPECT_EQ(a.LoL, -5.0) << "the stored settings stay the primary's";
    EXPECT_EQ(a.name(), QStringLiteral("DS18B20")) << "the primary keeps its model's name";
    EXPECT_EQ(state.PrimarySN, kA);

    Sensor& b = state.addSensor(kB, kSensorDS18B20);
    Sensor& c = state.addSensor(kC, kSensorDS18S20);
    ASSERT_EQ(state.Sensors.size(), 3u);
    EXPECT_EQ(b.name(), QStringLiteral("DS18B20 …B2C4"));
    EXPECT_EQ(c.name(), QStringLiteral("DS18S20 …00F1"));
    EXPECT_EQ(b.HiL, 30.0) << "a sensor without settings of its own watches the primary's range";
    // ...but draws in a colour of its own, the palette's in the order they joined.
    EXPECT_EQ(b.TempColor, Colors::SensorPalette[0]);
    EXPECT_EQ(c.TempColor, Colors::SensorPalette[1]);
    EXPECT_NE(b.TempColor, a.TempColor);
    EXPECT_EQ(state.foundSensorCount(), 3u);
    EXPECT_EQ(&state.addSensor(kB.toLower(), kSensorDS18B20), &b) << "a ROM code is listed once";
    EXPECT_EQ(state.sensorIndex(kC), 2u);
    EXPECT_FALSE(state.sensorIndex(QString()));
}

TEST(SensorList, RemovingClosesUpKeepingEachRecordWithItsHistoryAndTheShownSensor)
{
    ProgramState state;
    state.addSensor(kA, kSensorDS18B20);
    state.addSensor(kB, kSensorDS18B20);
    Sensor& c = state.addSensor(kC, kSensorDS18S20);
    c.HiL = 12.0;
    recordValidReading(c, 7.5);
    advanceStatistics(c);
    state.ShownSensor = 2;

    EXPECT_FALSE(state.removeSensor(kA)) << "the primary stays";
    EXPECT_FALSE(state.removeSensor(QStringLiteral("0000000000000000")));
    ASSERT_TRUE(state.removeSensor(kB));
    ASSERT_EQ(state.Sensors.size(), 2u);
    EXPECT_EQ(state.ShownSensor, 1u);
    const Sensor& shown = state.shown();
    EXPECT_EQ(shown.SerialNumber, kC);
    EXPECT_EQ(shown.name(), QStringLiteral("DS18S20 …00F1"));
    EXPECT_EQ(shown.HiL, 12.0);
    EXPECT_EQ(shown.copyHistory().Samples[0].T, 7.5);
    EXPECT_EQ(shown.copyHistory().SampleCount, 1);

    ASSERT_TRUE(state.removeSensor(kC));
    EXPECT_EQ(state.ShownSensor, 0u) << "the removed shown sensor gives way to the primary";
}
