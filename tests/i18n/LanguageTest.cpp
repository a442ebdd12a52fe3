// The language follows the desktop, and what is not a text (the data file's lines and names, the MQTT
// topics and payloads) is the same in both languages.
#include "FakeClock.h"
#include "LineReading.h"
#include "MessageAnswerer.h"

#include "core/ProgramState.h"
#include "datafile/DataFile.h"
#include "mqtt/MqttRules.h"
#include "platform/Language.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {
TEST(Language, RussianOnlyWhenTheDesktopsFirstLanguageIsRussian)
{
    const struct
    {
        QStringList uiLanguages;
        Language expected;
    } cases[] = {
        {{"ru-RU", "ru"}, Language::Russian},
        {{"ru"}, Language::Russian},
        {{"ru-UA"}, Language::Russian},
        {{"en-GB", "en"}, Language::English},
        {{"uk-UA", "ru-RU"}, Language::English},
        {{"de-DE"}, Language::English},
        {{"C"}, Language::English},
        {{}, Language::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageFor(c.uiLanguages), c.expected) << c.uiLanguages.join(u',').toStdString();
}

// The program's --help and a refused command line, in the environment a user starts it from.
TEST(Language, TheProgramAnswersInTheDesktopsLanguage)
{
    const struct
    {
        QStringList set; // NAME=value
        QStringList args;
        const char* expectedStart;
    } cases[] = {
        {{"LANGUAGE=ru"}, {"--help"}, "Использование: kp36 [параметры]\n"},
        {{"LANG=ru_RU.UTF-8"}, {"--help"}, "Использование: kp36 [параметры]\n"},
        {{"LANG=en_GB.UTF-8"}, {"--help"}, "Usage: kp36 [options]\n"},
        {{"LANG=ru_RU.UTF-8", "LANGUAGE=en"}, {"--help"}, "Usage: kp36 [options]\n"},
        {{"LC_ALL=C"}, {"--help"}, "Usage: kp36 [options]\n"},
        {{"LANGUAGE=ru"}, {"--port", "COM8"}, "kp36: --port только для запуска с --headless\n"},
        {{"LANG=de_DE.UTF-8"}, {"--port", "COM8"}, "kp36: --port is for --headless runs only\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set.join(u' ').toStdString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(QString::fromLatin1(name));
        for (const QString& assignment : c.set)
            environment.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KP36_PROGRAM), c.args);
        ASSERT_TRUE(program.waitForFinished());
        const QString said =
            QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.expectedStart))) << said.toStdString();
    }
}

// What one language writes and publishes, for the other to compare with.
struct Output
{
    QStringList files;
    QByteArray lines;
    QByteArray alarmOn;
    QByteArray discovery;
    QByteArray alarmOff;
    QStringList topics;
};

Output outputIn(std::optional<Language> installed)
{
    std::optional<InstalledLanguage> language;
    if (installed)
        language.emplace(*installed);
    QTemporaryDir dir;
    ProgramState state;
    state.DataDir = dir.path() + QStringLiteral("/kp36/");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3))};
    MessageAnswerer messages;
    Output out;
    {
        DataFile file(state, clock, messages);
        EXPECT_TRUE(file.openDataFile(true));
        EXPECT_TRUE(file.writeLine(lineReading(23.25, -55.0, 125.0)));
        clock.advanceMs(1500);
        EXPECT_TRUE(file.writeLine(lineReading(-0.5, 10.0, 30.5)));
        file.close();
    }
    const QDir data(state.DataDir + QStringLiteral("DATA"));
    out.files = data.entryList(QDir::Files);
    for (const QString& name : out.files) {
        QFile f(data.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        out.lines += f.readAll();
    }
    out.alarmOn = MqttRules::alarmPayload(true);
    out.alarmOff = MqttRules::alarmPayload(false);
    const MqttRules::Topics t = MqttRules::topics(MqttSettings(), QStringLiteral("28FF0102030405A6"));
    out.topics = {t.Status,       t.SensorStatus, t.Temperature, t.Alarm,
                  t.SensorConfig, t.AlarmConfig,  t.HaStatus};
    const MqttDevice device{QStringLiteral("28FF0102030405A6"), QStringLiteral("DS18B20"),
                            QStringLiteral("5.10")};
    out.discovery = MqttRules::sensorDiscovery(MqttSettings(), device) +
                    MqttRules::alarmDiscovery(MqttSettings(), device);
    return out;
}

TEST(Language, DataLinesFileNamesAndMqttTopicsAndPayloadsAreTheSameInBothLanguages)
{
    const Output russian = outputIn(std::nullopt);
    const Output english = outputIn(Language::English);
    EXPECT_EQ(russian.lines.count('\n'), 2);
    EXPECT_EQ(english.files, russian.files);
    EXPECT_EQ(english.lines, russian.lines);
    EXPECT_EQ(english.alarmOn, russian.alarmOn);
    EXPECT_EQ(english.alarmOff, russian.alarmOff);
    EXPECT_EQ(english.topics, russian.topics);
    EXPECT_EQ(english.discovery, russian.discovery) << "the entities keep their names";
}
} // namespace
