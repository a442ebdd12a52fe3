// The exposition as Prometheus reads it: each family with its HELP and TYPE, a failing sensor up 0 with
// no temperature or alarm, labels escaped, numbers with a point.
#include "metrics/Exposition.h"

#include <gtest/gtest.h>

namespace {
const QDateTime kNow(QDate(2026, 12, 15), QTime(9, 5, 3), Qt::UTC);

const char* const kHeaders[] = {
    "# HELP kp36_temperature_celsius Temperature of the sensor's latest good reading, in degrees Celsius.\n"
    "# TYPE kp36_temperature_celsius gauge\n",
    "# HELP kp36_sensor_up 1 while the sensor's latest reading succeeded and measuring goes on, else 0.\n"
    "# TYPE kp36_sensor_up gauge\n",
    "# HELP kp36_reading_age_seconds Seconds since the sensor's latest reading, good or failed.\n"
    "# TYPE kp36_reading_age_seconds gauge\n",
    "# HELP kp36_alarm 1 while the reading lies outside the sensor's watched permitted range, else 0.\n"
    "# TYPE kp36_alarm gauge\n",
    "# HELP kp36_build_info The program's version; always 1.\n"
    "# TYPE kp36_build_info gauge\n",
};

// The whole text from each family's samples.
QByteArray text(const char* temperature, const char* up, const char* age, const char* alarm,
                const char* version = "5.10.2.116")
{
    return QByteArray(kHeaders[0]) + temperature + kHeaders[1] + up + kHeaders[2] + age + kHeaders[3] +
           alarm + kHeaders[4] + "kp36_build_info{version=\"" + version + "\"} 1\n";
}

SensorSample sample(const char* rom, const QString& name, bool up, double t, std::optional<bool> alarm,
                    qint64 ageMs)
{
    return {QString::fromLatin1(rom), name, up, t, alarm, kNow.addMSecs(-ageMs)};
}

struct Case
{
    const char* what;
    std::vector<SensorSample> sensors;
    QByteArray expected;
};

class ExpositionTest : public testing::TestWithParam<Case>
{
};

TEST_P(ExpositionTest, ReadsAsTheFormatSays)
{
    EXPECT_EQ(exposition(GetParam().sensors, QStringLiteral("5.10.2.116"), kNow).toStdString(),
              GetParam().expected.toStdString())
        << GetParam().what;
}

const Case kCases[] = {
    {"no sensor yet: the families and the build", {}, text("", "", "", "")},
    {"several sensors in the order given, one failing: up 0, its age, no temperature or alarm",
     {sample("28FF4C8B31170405", QStringLiteral("Кухня"), true, 21.0625, false, 1500),
      sample("10A1B2C3D4E5F607", QStringLiteral("Улица"), false, 0.0, std::nullopt, 30000),
      sample("28000000000000AA", QStringLiteral("Погреб"), true, -0.5, true, 0)},
     text("kp36_temperature_celsius{sensor=\"28FF4C8B31170405\",name=\"Кухня\"} 21.0625\n"
          "kp36_temperature_celsius{sensor=\"28000000000000AA\",name=\"Погреб\"} -0.5\n",
          "kp36_sensor_up{sensor=\"28FF4C8B31170405\",name=\"Кухня\"} 1\n"
          "kp36_sensor_up{sensor=\"10A1B2C3D4E5F607\",name=\"Улица\"} 0\n"
          "kp36_sensor_up{sensor=\"28000000000000AA\",name=\"Погреб\"} 1\n",
          "kp36_reading_age_seconds{sensor=\"28FF4C8B31170405\",name=\"Кухня\"} 1.5\n"
          "kp36_reading_age_seconds{sensor=\"10A1B2C3D4E5F607\",name=\"Улица\"} 30\n"
          "kp36_reading_age_seconds{sensor=\"28000000000000AA\",name=\"Погреб\"} 0\n",
          "kp36_alarm{sensor=\"28FF4C8B31170405\",name=\"Кухня\"} 0\n"
          "kp36_alarm{sensor=\"28000000000000AA\",name=\"Погреб\"} 1\n")},
    {"a name with quotes, backslashes and a line feed",
     {sample("28FF4C8B31170405", QStringLiteral("a \"b\" c:\\d\\\ne"), true, 85.0, false, 250)},
     text("kp36_temperature_celsius{sensor=\"28FF4C8B31170405\",name=\"a \\\"b\\\" c:\\\\d\\\\\\ne\"} 85\n",
          "kp36_sensor_up{sensor=\"28FF4C8B31170405\",name=\"a \\\"b\\\" c:\\\\d\\\\\\ne\"} 1\n",
          "kp36_reading_age_seconds{sensor=\"28FF4C8B31170405\",name=\"a \\\"b\\\" c:\\\\d\\\\\\ne\"} 0.25\n",
          "kp36_alarm{sensor=\"28FF4C8B31170405\",name=\"a \\\"b\\\" c:\\\\d\\\\\\ne\"} 0\n")},
    {"a sensor that failed before any reading: up 0 and nothing else",
     {SensorSample{QStringLiteral("28FF4C8B31170405"), QStringLiteral("x"), false, 0.0, std::nullopt, {}}},
     text("", "kp36_sensor_up{sensor=\"28FF4C8B31170405\",name=\"x\"} 0\n", "", "")},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExpositionTest, testing::ValuesIn(kCases));

TEST(ExpositionNumbers, KeepThePointAndEveryDigitInAnyLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian));
    std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    const QByteArray out =
        exposition({sample("28FF4C8B31170405", QStringLiteral("x"), true, 23.4375, false, 0)}, "1", kNow);
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(before);
    EXPECT_TRUE(out.contains("name=\"x\"} 23.4375\n")) << out.toStdString();
}

TEST(ExpositionVersion, IsEscapedLikeAnyLabel)
{
    EXPECT_TRUE(
        exposition({}, QStringLiteral("1\"2"), kNow).contains("kp36_build_info{version=\"1\\\"2\"} 1\n"));
}
} // namespace
