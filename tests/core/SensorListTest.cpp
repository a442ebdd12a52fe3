#include "core/Calibration.h"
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

// A place moves to another probe: what belongs to the place goes with it, the probe's own record goes.
TEST(SensorList, ReplacingAProbeMovesThePlaceWithItsHistoryAndDropsTheNewProbesOwnRecord)
{
    const QString kD = QStringLiteral("28AA00000000D4E6"); // a DS18B20 found to replace B
    ProgramState state;
    state.addSensor(kA, kSensorDS18B20);
    Sensor& b = state.addSensor(kB, kSensorDS18B20);
    state.addSensor(kC, kSensorDS18S20);
    Sensor& d = state.addSensor(kD, kSensorDS18B20);
    b.Name = QStringLiteral("Погреб");
    b.LoL = 2.0;
    b.HiL = 8.0;
    b.ControlT = 1;
    b.TempColor = 0x00336699;
    for (int i = 0; i < 140; ++i) {
        recordValidReading(b, 4.0 + i / 100.0);
        advanceStatistics(b);
    }
    d.Name = QStringLiteral("новый");
    recordValidReading(d, 21.0);
    // Each probe's calibration and resolution are its own.
    b.setCalibration(*calibrationFromOffset(-0.5).calibration);
    b.Resolution = 10;
    d.setCalibration(*calibrationFromOffset(0.25).calibration);
    d.Resolution = 11;
    state.ShownSensor = 1; // the place is the one shown

    ASSERT_TRUE(state.replaceProbe(kB, kD));
    ASSERT_EQ(state.Sensors.size(), 3u);
    EXPECT_FALSE(state.sensorIndex(kB));
    ASSERT_EQ(state.sensorIndex(kD), 1u) << "the place keeps its row";
    const Sensor& place = state.Sensors[1];
    EXPECT_EQ(place.Name, QStringLiteral("Погреб"));
    EXPECT_EQ(place.LoL, 2.0);
    EXPECT_EQ(place.HiL, 8.0);
    EXPECT_EQ(place.ControlT, 1);
    EXPECT_EQ(place.TempColor, 0x00336699u);
    EXPECT_TRUE(place.found());
    const HistoryGroup history = place.copyHistory();
    EXPECT_EQ(history.SampleCount, 140);
    EXPECT_DOUBLE_EQ(history.Samples[0].T, 4.0 + 139 / 100.0) << "the place's readings, not the probe's";
    EXPECT_EQ(state.ShownSensor, 1u);
    EXPECT_EQ(state.PrimarySN, kA) << "another place's move leaves the primary alone";
    // The place is measured by the new probe with the new probe's calibration; the old probe's is kept
    // under its ROM code for when it is measured again.
    EXPECT_EQ(place.calibration().offset, 0.25);
    EXPECT_EQ(place.Resolution, 11);
    ASSERT_TRUE(state.KnownSensors.count(kB));
    EXPECT_EQ(state.KnownSensors.at(kB).calibration.offset, -0.5);
    EXPECT_EQ(state.KnownSensors.at(kB).resolution, 10);
    EXPECT_FALSE(state.KnownSensors.at(kB).hasPlace);
}

TEST(SensorList, ThePrimarysPlaceMovesWithTheRememberedPrimaryButNothingTakesThePrimarysProbe)
{
    const QString kD = QStringLiteral("28AA00000000D4E6");
    ProgramState state;
    Sensor& a = state.addSensor(kA, kSensorDS18B20);
    state.addSensor(kB, kSensorDS18B20);
    state.addSensor(kC, kSensorDS18S20);
    a.HiL = 40.0;

    EXPECT_FALSE(state.replaceProbe(kB, kA)) << "the primary's probe measures the primary's place";
    EXPECT_FALSE(state.replaceProbe(kB, kC)) << "another model";
    EXPECT_FALSE(state.replaceProbe(kB, kB));
    EXPECT_FALSE(state.replaceProbe(kB, kD)) << "a probe not found";
    EXPECT_EQ(state.Sensors.size(), 3u);

    ASSERT_TRUE(state.replaceProbe(kA, kB));
    ASSERT_EQ(state.Sensors.size(), 2u);
    EXPECT_EQ(state.primary().SerialNumber, kB);
    EXPECT_EQ(state.primary().HiL, 40.0);
    EXPECT_EQ(state.PrimarySN, kB);
}
