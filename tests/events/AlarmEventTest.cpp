#include "events/AlarmEvent.h"

#include <gtest/gtest.h>

namespace {
struct NumberCase
{
    double value;
    const char* text;
};

const NumberCase kNumberCases[] = {
    // A sensor's steps come out whole, with no rounding and no trailing zeros.
    {31.5, "31.5"},
    {-10.0625, "-10.0625"},
    {0.125, "0.125"},
    // A whole number keeps one decimal, so every value reads as a decimal number.
    {30.0, "30.0"},
    {-55.0, "-55.0"},
    {125.0, "125.0"},
    // Zero has no sign.
    {0.0, "0.0"},
    {-0.0, "0.0"},
    // A value with no exact binary form gets the shortest digits that read back to it.
    {0.1, "0.1"},
    {-12.3, "-12.3"},
    // Never an exponent.
    {1e-7, "0.0000001"},
};

using Variables = QList<QPair<QString, QString>>;
} // namespace

TEST(AlarmEvent, NumberText)
{
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(alarmNumberText(c.value), QString::fromUtf8(c.text));
    }
}

TEST(AlarmEvent, Environment)
{
    const QString serial = QStringLiteral("28FF0A1B2C3D4E5F");
    EXPECT_EQ(alarmEventEnvironment({AlarmEvent::Kind::Alarm, 31.5, 10.0, 30.0, serial}),
              (Variables{{"KP36_EVENT", "alarm"},
                         {"KP36_TEMPERATURE", "31.5"},
                         {"KP36_LOW", "10.0"},
                         {"KP36_HIGH", "30.0"},
                         {"KP36_SERIAL", serial}}));
    EXPECT_EQ(alarmEventEnvironment({AlarmEvent::Kind::Normal, 29.9375, -5.5, 30.0, serial}),
              (Variables{{"KP36_EVENT", "normal"},
                         {"KP36_TEMPERATURE", "29.9375"},
                         {"KP36_LOW", "-5.5"},
                         {"KP36_HIGH", "30.0"},
                         {"KP36_SERIAL", serial}}));
    // A failure has no reading: whatever value the event carries, the variable is there and empty.
    EXPECT_EQ(alarmEventEnvironment({AlarmEvent::Kind::Failure, 1000.0, 10.0, 30.0, serial}),
              (Variables{{"KP36_EVENT", "failure"},
                         {"KP36_TEMPERATURE", ""},
                         {"KP36_LOW", "10.0"},
                         {"KP36_HIGH", "30.0"},
                         {"KP36_SERIAL", serial}}));
}
