#include "events/AlarmEvent.h"

#include <gtest/gtest.h>

namespace {
using Variables = QList<QPair<QString, QString>>;
} // namespace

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
