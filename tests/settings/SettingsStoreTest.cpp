/*
 * Exercises the settings store, a text file in registry-export form, from loading through saving,
 * along with the sensor settings kept in it. A typical test writes a store as bytes, loads it into
 * a ProgramState, changes that state or adds sensors, saves it, and compares the collected values
 * or the file's text with a fixed expectation. Separate ProgramState objects stand for separate
 * runs of the program, so a value can pass from one to the next only through the file. The last
 * groups check sensor names, limits, calibration and resolution, where a refused change must leave
 * the state as it was.
 */
#include "settings/SettingsStore.h"

#include "MessageAnswerer.h"
#include "core/SensorName.h"
#include "core/Texts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {
// What a first start followed by a close writes.
const char kFirstStart[] = R"(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\kp36\GENERAL]
"SignalUse"="1"
"ControlT"="1"
"AutoScale"="1"
"AutoRun"="0"
"PORT"=dword:00000001

[HKEY_CURRENT_USER\Software\kp36\COLORS]
"TempColor"=dword:000080ff
"TempValueColor"=dword:00000000
"NormalColor"=dword:00c4ffc4
"StopColor"=dword:00e7ceff
"ErrorColor"=dword:00ffb7b7
"LoTColor"=dword:00ffa953
"HiTColor"=dword:00b366ff
"LPTColor"=dword:00ff0000
"HPTColor"=dword:000000ff

[HKEY_CURRENT_USER\Software\kp36\LIMITS]
"LoT"=hex:00,00,00,00,00,80,4b,c0
"HiT"=hex:00,00,00,00,00,40,5f,40

[HKEY_CURRENT_USER\Software\kp36\LEVELS]
"LoL"=hex:00,00,00,00,00,80,4b,c0
"HiL"=hex:00,00,00,00,00,40,5f,40

[HKEY_CURRENT_USER\Software\kp36\OPTIONS]
"Save"="1"
"PeriodSave"=dword:00000001
"FileType"="0"
"FileSave"=""
"HideInTray"="1"
"HideForAutoRun"="1"
"ShowTempInTray"="1"
"AlarmCommand"=""

[HKEY_CURRENT_USER\Software\kp36\MQTT]
"Use"=dword:00000000
"Host"=""
"Port"=dword:0000075b
"TLS"=dword:00000000
"CAFile"=""
"User"=""
"BaseTopic"="@BASE@"
"DiscoveryPrefix"="homeassistant"
"BirthTopic"="homeassistant/status"

[HKEY_CURRENT_USER\Software\kp36\PROMETHEUS]
"Export"=dword:00000000
"Address"="127.0.0.1"
"ListenPort"=dword:0000234c
"TextFile"=""

[HKEY_CURRENT_USER\Software\kp36\HISTORY]
"Left"=dword:00000000
"Top"=dword:00000000
"Width"=dword:00000000
"Height"=dword:00000000

[HKEY_CURRENT_USER\Software\kp36\SENSORS]
"PrimarySN"=""

)";

// The first start's store on this machine: the base topic is made from the host name.
QByteArray firstStart()
{
    // The expected text holds a placeholder because the base topic differs between machines;
    // filling it in through the program's own function lets the byte comparison pass on any host.
    return QByteArray(kFirstStart).replace("@BASE@", MqttSettings::defaultBaseTopic().toUtf8());
}

// A store edited over time: no default left, PORT and a colour kept as text, a value and a key
// the program does not know.
const char kEdited[] = R"(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\kp36]

[HKEY_CURRENT_USER\Software\kp36\GENERAL]
"SignalUse"="0"
"ControlT"="0"
"AutoScale"="0"
"AutoRun"="1"
"PORT"="3"
"Language"=hex(7):72,00,75,00,00,00,00,00

[HKEY_CURRENT_USER\Software\kp36\COLORS]
"TempColor"=dword:00010203
"TempValueColor"=dword:00ffffff
"NormalColor"="65280"
"StopColor"=dword:00040506
"ErrorColor"=dword:00070809
"LoTColor"=dword:000a0b0c
"HiTColor"=dword:000d0e0f
"LPTColor"=dword:00101112
"HPTColor"=dword:00131415

[HKEY_CURRENT_USER\Software\kp36\LIMITS]
"LoT"=hex:00,00,00,00,00,00,24,c0
"HiT"=hex:00,00,00,00,00,00,44,40

[HKEY_CURRENT_USER\Software\kp36\LEVELS]
"LoL"=hex:00,00,00,00,00,00,00,00
"HiL"=hex:00,00,00,00,00,00,39,40

[HKEY_CURRENT_USER\Software\kp36\OPTIONS]
"Save"="0"
"PeriodSave"=dword:0000000a
"FileType"="1"
"FileSave"="/home/u/Данные \"цех\"\\t.csv"
"HideInTray"="0"
"HideForAutoRun"="0"
"ShowTempInTray"="0"
"AlarmCommand"="mail -s \"KP36 %\" me@example.org"

[HKEY_CURRENT_USER\Software\kp36\MQTT]
"Use"=dword:00000001
"Host"="broker.lan"
"Port"=dword:000022b3
"TLS"=dword:00000001
"CAFile"="/etc/ssl/lab-ca.pem"
"User"="meter"
"BaseTopic"="home/kp36"
"DiscoveryPrefix"="ha"
"BirthTopic"="ha/status"

[HKEY_CURRENT_USER\Software\kp36\PROMETHEUS]
"Export"=dword:00000001
"Address"="0.0.0.0"
"ListenPort"=dword:00002710
"TextFile"="/var/lib/prometheus/node-exporter/kp36.prom"

[HKEY_CURRENT_USER\Software\kp36\HISTORY]
"Left"=dword:fffffff8
"Top"=dword:00000020
"Width"=dword:00000384
"Height"=dword:00000280

[HKEY_CURRENT_USER\Software\kp36\SENSORS]
"PrimarySN"="28FF4C1D93160321"

[HKEY_CURRENT_USER\Software\other]
"Kept"=dword:00000007

)";

// The same content as kEdited in the form the program holds it, so the two must be changed
// together. Text and DWORD forms meet here: PORT "3" becomes 3 and NormalColor "65280" becomes
// 0x00FF00. Language and the key named other have no entry, since they are not settings of the
// program. PORT and Port are two different settings, told apart by case alone.
Settings edited()
{
    Settings s;
    s["SignalUse"] = 0u;
    s["ControlT"] = 0u;
    s["AutoScale"] = 0u;
    s["AutoRun"] = 1u;
    s["PORT"] = 3u;
    s["TempColor"] = 0x010203u;
    s["TempValueColor"] = 0xFFFFFFu;
    s["NormalColor"] = 0x00FF00u;
    s["StopColor"] = 0x040506u;
    s["ErrorColor"] = 0x070809u;
    s["LoTColor"] = 0x0A0B0Cu;
    s["HiTColor"] = 0x0D0E0Fu;
    s["LPTColor"] = 0x101112u;
    s["HPTColor"] = 0x131415u;
    // The store keeps a double as its eight bytes, lowest first: 00,00,00,00,00,00,24,c0 is
    // 0xC024000000000000, which is -10.0. In the same way 44,40 at the end gives 40.0 and 39,40
    // gives 25.0.
    s["LoT"] = -10.0;
    s["HiT"] = 40.0;
    s["LoL"] = 0.0;
    s["HiL"] = 25.0;
    s["Save"] = 0u;
    s["PeriodSave"] = 10u;
    s["FileType"] = 1u;
    s["FileSave"] = QStringLiteral("/home/u/Данные \"цех\"\\t.csv");
    s["HideInTray"] = 0u;
    s["HideForAutoRun"] = 0u;
    s["ShowTempInTray"] = 0u;
    s["AlarmCommand"] = QStringLiteral("mail -s \"KP36 %\" me@example.org");
    s["Use"] = 1u;
    s["Host"] = QStringLiteral("broker.lan");
    s["Port"] = 8883u;
    s["TLS"] = 1u;
    s["CAFile"] = QStringLiteral("/etc/ssl/lab-ca.pem");
    s["User"] = QStringLiteral("meter");
    s["BaseTopic"] = QStringLiteral("home/kp36");
    s["DiscoveryPrefix"] = QStringLiteral("ha");
    s["BirthTopic"] = QStringLiteral("ha/status");
    s["Export"] = 1u;
    s["Address"] = QStringLiteral("0.0.0.0");
    s["ListenPort"] = 10000u;
    s["TextFile"] = QStringLiteral("/var/lib/prometheus/node-exporter/kp36.prom");
    // A window a little left of the screen's edge.
    s["Left"] = 0xFFFFFFF8u;
    s["Top"] = 32u;
    s["Width"] = 900u;
    s["Height"] = 640u;
    s["PrimarySN"] = QStringLiteral("28FF4C1D93160321");
    return s;
}

// A value of the row's kind other than its default, one its corrections keep: a flag turned over,
// a byte one higher (port 2, period 2), a colour with other bits, a broker's port one higher, a range end 10
// degrees further inside the sensors' range, a name with quotes and backslashes in it.
SettingValue otherValue(const SettingRow& row)
{
    const SettingValue& d = row.defaultValue;
    switch (row.kind) {
    case SettingKind::Flag:
        return std::uint32_t{std::get<std::uint32_t>(d) != 0 ? 0u : 1u};
    case SettingKind::Byte:
        return std::get<std::uint32_t>(d) + 1;
    // XOR with a constant that is not zero can never give the default back, and this one leaves
    // the top byte alone: 0x000080FF becomes 0x00A5255A.
    case SettingKind::Integer:
        // A colour takes any bits; a port only another port.
        return row.correct ? std::get<std::uint32_t>(d) + 1 : std::get<std::uint32_t>(d) ^ 0x00A5A5A5u;
    case SettingKind::DwordFlag:
        return std::uint32_t{std::get<std::uint32_t>(d) != 0 ? 0u : 1u};
    // The sign of the default tells which end of the range it is. The low end -55 moves up to -45
    // and the high end 125 moves down to 115, so both stay inside the limits and in the right
    // order.
    case SettingKind::Double:
        return std::get<double>(d) + (std::get<double>(d) < 0 ? 10.0 : -10.0);
    // Appending makes the result differ from the default whether that is empty or not. The added
    // text has quotes, a backslash and Cyrillic letters, so it also tests escaping and encoding.
    case SettingKind::Text:
        return std::get<QString>(d) + QStringLiteral("/home/u/Данные \"цех\"\\t.csv");
    }
    // Reached only by a kind with no case above. The default comes back unchanged, and the table
    // test then stops at its check that the changed settings differ from the defaults.
    return d;
}

// Gives each test a temporary folder, a store location inside it, a fresh program state and a
// message recorder. The kp36 folder does not exist at first, so a test that writes no store starts
// as a first run does. m_dir has to stay declared before m_where, whose path is built from it.
class SettingsStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
    SettingsLocation m_where{m_dir.filePath(QStringLiteral("kp36/settings.reg")),
                             QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36")};
    ProgramState m_state;
    MessageAnswerer m_messages;

    // Replaces the whole store and creates its folder when needed. The ASSERT leaves only this
    // helper, not the test that called it, and it requires the return type to stay void. The file
    // is flushed and closed when f goes out of scope, so the bytes are on disk for the next load.
    void writeStore(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(m_where.filePath).path());
        QFile f(m_where.filePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A missing or unreadable store gives empty bytes, the same as an empty file, so a comparison
    // with expected text fails instead of the read stopping the test.
    QByteArray store() const
    {
        QFile f(m_where.filePath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Loads into the shared m_state and not a local one, so a later saveSettings(m_state, ...) in
    // the same test works with what was loaded here.
    Settings loaded()
    {
        loadSettings(m_state, m_where);
        return collectSettings(m_state);
    }
};
} // namespace

// A start loads the store (or its absence) and the close after it writes it back.
TEST_F(SettingsStoreTest, AStartLoadsTheStoreAndTheCloseWritesItBack)
{
    // Each row is one life of the store: what lies on disk, what loading must give, what an
    // unchanged save must write, and how PORT's line looks after a change.
    const struct
    {
        const char* what;
        const char* before; // the store at start-up; none when null
        Settings loaded;
        QByteArray written;            // at the close that follows
        const char* portWhenItChanges; // PORT's line once the port is changed to 5
    } cases[] = {
        // A first start has the defaults, and its close writes the whole store; PORT is a DWORD.
        {"first start", nullptr, Settings{}, firstStart(), "\"PORT\"=dword:00000005\n"},
        // A restart keeps every value and its type, and what the program does not own; PORT stays
        // the text it was made, even when it changes.
        {"restart", kEdited, edited(), kEdited, "\"PORT\"=\"5\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before leaves its store behind. Without this the first-start row would depend
        // on being first in the table.
        QFile::remove(m_where.filePath);
        if (c.before)
            writeStore(c.before);
        ProgramState state;
        loadSettings(state, m_where);
        EXPECT_TRUE(collectSettings(state) == c.loaded);
        // What the window keeps rather than the program state, and two of the state's values.
        EXPECT_EQ(state.shown().ControlT, std::get<std::uint32_t>(c.loaded["ControlT"]));
        EXPECT_EQ(state.AutoScale, std::get<std::uint32_t>(c.loaded["AutoScale"]));
        EXPECT_EQ(state.TempValueColor, std::get<std::uint32_t>(c.loaded["TempValueColor"]));
        EXPECT_EQ(state.Port, std::get<std::uint32_t>(c.loaded["PORT"]));
        EXPECT_EQ(state.shown().LoL.load(), std::get<double>(c.loaded["LoL"]));

        // Nothing was changed since loading, so this save must give back the edited store byte for
        // byte, including its text-typed values and the entries the program does not own.
        ASSERT_TRUE(saveSettings(state, m_messages, m_where));
        EXPECT_EQ(store().toStdString(), c.written.toStdString());

        // The second save finds a store already on disk and has to keep PORT's type from there: a
        // DWORD after a first start, text in the edited store.
        state.Port = 5;
        ASSERT_TRUE(saveSettings(state, m_messages, m_where));
        EXPECT_TRUE(store().contains(c.portWhenItChanges));
        // A value removed by hand comes back as a DWORD.
        writeStore(store().replace(c.portWhenItChanges, ""));
        // The state is the same as at the save before and only the file has changed, yet the line
        // comes out differently. The type is therefore taken from the file as it stands at saving,
        // not from what was seen at loading.
        ASSERT_TRUE(saveSettings(state, m_messages, m_where));
        EXPECT_TRUE(store().contains("\"PORT\"=dword:00000005\n"));
    }
    EXPECT_TRUE(m_messages.shown.empty());
}

// Checks the fields one by one because a round trip cannot show a swap: if loading and collecting
// both mixed up two fields, the collected settings would still look right. The colours in kEdited
// all differ for the same reason.
TEST_F(SettingsStoreTest, EachKeyLandsInItsPlaceInTheProgramStateOrTheWindow)
{
    writeStore(kEdited);
    loadSettings(m_state, m_where);
    // A sensor's keys land in the first sensor's record, which is the one the window shows.
    const Sensor& first = m_state.Sensors.front();
    // Compares addresses, not values: the shown sensor must be the first record itself, and not a
    // copy that could drift from it. The record is there although no sensor has been added yet.
    EXPECT_EQ(&m_state.shown(), &first);
    EXPECT_EQ(m_state.SignalUse, 0);
    EXPECT_EQ(first.ControlT, 0);
    EXPECT_EQ(m_state.AutoScale, 0);
    EXPECT_EQ(m_state.AutoRun, 1);
    EXPECT_EQ(m_state.Port, 3);
    EXPECT_EQ(first.TempColor, 0x010203u);
    EXPECT_EQ(m_state.TempValueColor, 0xFFFFFFu);
    EXPECT_EQ(m_state.NormalColor, 0x00FF00u);
    EXPECT_EQ(m_state.StopColor, 0x040506u);
    EXPECT_EQ(m_state.ErrorColor, 0x070809u);
    EXPECT_EQ(m_state.LoTColor, 0x0A0B0Cu);
    EXPECT_EQ(m_state.HiTColor, 0x0D0E0Fu);
    EXPECT_EQ(m_state.LPTColor, 0x101112u);
    EXPECT_EQ(m_state.HPTColor, 0x131415u);
    EXPECT_EQ(m_state.LoT, -10.0);
    EXPECT_EQ(m_state.HiT, 40.0);
    EXPECT_EQ(first.LoL.load(), 0.0);
    EXPECT_EQ(first.HiL.load(), 25.0);
    EXPECT_EQ(m_state.Save.load(), Logging::Off);
    EXPECT_EQ(m_state.PeriodSave.load(), 10);
    EXPECT_EQ(m_state.FileType, FileKind::Chosen);
    EXPECT_EQ(m_state.FileSave, QStringLiteral("/home/u/Данные \"цех\"\\t.csv"));
    EXPECT_EQ(m_state.HideInTray, 0);
    EXPECT_EQ(m_state.HideForAutoRun, 0);
    EXPECT_EQ(m_state.ShowTempInTray, 0);
}

// Walks the table: each setting on its own, set to a value of its own, is written at closing
// and read back at the next start, while every other one keeps its default.
TEST_F(SettingsStoreTest, EverySettingSurvivesARestartWithAValueOfItsOwn)
{
    const Settings defaults;
    // The loop uses one index for both the table and the values, so unequal sizes must stop the
    // test before anything is indexed.
    ASSERT_EQ(defaults.values.size(), kSettingTable.size());
    for (std::size_t i = 0; i < kSettingTable.size(); ++i) {
        const SettingRow& row = kSettingTable[i];
        SCOPED_TRACE(row.name);
        // Looking a name up must lead to the value at its own row's index. If two rows had the
        // same name, at least one of them would be led to the other's value.
        EXPECT_EQ(&defaults[row.name], &defaults.values[i]) << "a name two rows share";
        Settings changed;
        changed.values[i] = otherValue(row);
        ASSERT_FALSE(changed == defaults);

        // Each round starts without a file, so neither a value nor a stored type from the row
        // before can affect this one.
        QFile::remove(m_where.filePath);
        ProgramState closing;
        applySettings(closing, changed);
        ASSERT_TRUE(saveSettings(closing, m_messages, m_where));

        ProgramState starting;
        loadSettings(starting, m_where);
        // Comparing the whole set catches two faults at once: a setting that is lost, and a
        // setting whose value spills into another one.
        EXPECT_TRUE(collectSettings(starting) == changed);
    }
    EXPECT_TRUE(m_messages.shown.empty());
}

TEST_F(SettingsStoreTest, DamagedStoresStartWithTheDefaults)
{
    QByteArray junk(4096, '\0');
    // The fixed seed gives the same junk on each run, so a failure can be repeated.
    QRandomGenerator random(36);
    for (char& c : junk)
        c = static_cast<char>(random.bounded(256));

    // The edited store cut in the middle of LoT: what comes before it stays, LoT and every key
    // after it take their defaults.
    const QByteArray edit(kEdited);
    // The searched text is 10 characters long, so adding 16 keeps six characters of data,
    // "00,00,", which is two of the eight bytes a double needs.
    const QByteArray cut = edit.left(edit.indexOf("\"LoT\"=hex:") + 16);
    Settings cutExpected = edited();
    const Settings defaults;
    bool cutOff = false;
    // Once LoT is met, cutOff stays true for the rest of the table. This depends on the table
    // listing its rows in the order of the store's keys; a row moved across LoT would get the
    // wrong expectation.
    for (std::size_t i = 0; i < kSettingTable.size(); ++i) {
        cutOff = cutOff || std::string_view(kSettingTable[i].name) == "LoT";
        if (cutOff)
            cutExpected.values[i] = defaults.values[i];
    }

    // The types are wrong even where the bytes would make sense: 33 is the character 3, and
    // ff,00,00,00 would read as 255. LoL has nine bytes where a double has eight, and "ten" is
    // text but no number.
    const QByteArray wrongTypes = R"([HKEY_CURRENT_USER\Software\kp36\GENERAL]
"SignalUse"=hex:00
"PORT"=hex(2):33,00,00,00
[HKEY_CURRENT_USER\Software\kp36\COLORS]
"TempColor"=hex:ff,00,00,00
[HKEY_CURRENT_USER\Software\kp36\LIMITS]
"LoT"=dword:00000005
[HKEY_CURRENT_USER\Software\kp36\LEVELS]
"LoL"=hex:00,00,00,00,00,00,00,00,00
[HKEY_CURRENT_USER\Software\kp36\OPTIONS]
"FileSave"=dword:00000001
"PeriodSave"="ten"
)";

    const struct
    {
        const char* what;
        QByteArray bytes;
        Settings expected;
    } cases[] = {
        {"binary junk", junk, Settings{}},
        {"junk after a byte-order mark", QByteArray("\xFF\xFE") + junk, Settings{}},
        {"an empty file", QByteArray(), Settings{}},
        {"cut in a line", cut, cutExpected},
        {"wrong types", wrongTypes, Settings{}},
    };
    for (const auto& c : cases) {
        writeStore(c.bytes);
        // A new state per case, so that values from the cut store cannot pass for the defaults
        // expected of the next one.
        ProgramState state;
        loadSettings(state, m_where);
        EXPECT_TRUE(collectSettings(state) == c.expected) << c.what;
    }
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenIsReportedOnceAndClosingGoesOn)
{
    // The folder cannot be created: where it should be is a file.
    QFile plain(m_dir.filePath(QStringLiteral("plain")));
    // The empty file takes the name that the folder in the path needs, which makes creating that
    // folder fail whatever rights the test runs with.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const SettingsLocation underFile{m_dir.filePath(QStringLiteral("plain/kp36/settings.reg")),
                                     m_where.keyPath};
    EXPECT_TRUE(loaded() == Settings{});
    EXPECT_FALSE(saveSettings(m_state, m_messages, underFile));
    // An ASSERT, because the lines below index into the list. The recorder is never emptied in
    // this test, so the counts run 1, 2, 3, one message for each failed save.
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(m_messages.shown[0].text.contains(underFile.filePath));

    // The store is something that cannot be read or replaced: start-up has the defaults, and
    // closing says so and leaves it alone.
    QDir().mkpath(m_where.filePath);
    EXPECT_TRUE(loaded() == Settings{});
    EXPECT_FALSE(saveSettings(m_state, m_messages, m_where));
    ASSERT_EQ(m_messages.shown.size(), 2u);
    EXPECT_TRUE(m_messages.shown[1].text.contains(Texts::SettingsUnreadable));
    // A save that cleared the path before writing would have removed the folder, so this checks
    // that the obstacle is still there.
    EXPECT_TRUE(QFileInfo(m_where.filePath).isDir());

    // No home folder at all.
    EXPECT_FALSE(saveSettings(m_state, m_messages, SettingsLocation{QString(), m_where.keyPath}));
    ASSERT_EQ(m_messages.shown.size(), 3u);
    EXPECT_TRUE(m_messages.shown[2].text.contains(Texts::SettingsNoHome));
}

TEST(SettingsLocation, FollowsTheConfigFolderAndTheProgramName)
{
    // Remembered apart from the value so that a variable that was not set is unset again
    // afterwards, instead of being left as an empty one.
    const bool hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/cfg");
    const SettingsLocation where = SettingsLocation::standard();
    // The variable belongs to the whole process, so it is put back before the checks, and tests
    // that run later see the environment they would have had.
    if (hadConfigHome)
        qputenv("XDG_CONFIG_HOME", oldConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // The expected name is worked out from the running program, which here is the test program and
    // not kp36.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    EXPECT_EQ(where.filePath, QStringLiteral("/cfg/") + program + QStringLiteral("/settings.reg"));
    EXPECT_EQ(where.keyPath, QStringLiteral("HKEY_CURRENT_USER\\Software\\") + program);
}

namespace {
// The same code as PrimarySN in kEdited, so this sensor takes the primary's place when it is added
// after loading that store.
const QString kPrimary = QStringLiteral("28FF4C1D93160321");
const QString kCellar = QStringLiteral("28FF00000000A1B2");
const QString kAttic = QStringLiteral("10FF00000000C3D4");
} // namespace

TEST_F(SettingsStoreTest, AOneSensorStoreWithNothingOfItsOwnReadsAndWritesExactlyAsBefore)
{
    // The primary found and measured, nothing set for it beyond the store's own keys.
    writeStore(kEdited);
    ProgramState state;
    loadSettings(state, m_where);
    // Adding the sensor must not create a section for it: its place is already held by the store's
    // own keys, and its calibration and resolution are still the defaults.
    state.addSensor(kPrimary, kSensorDS18B20);
    ASSERT_TRUE(saveSettings(state, m_messages, m_where));
    EXPECT_EQ(store().toStdString(), std::string(kEdited));
}

TEST_F(SettingsStoreTest, EachSensorsOwnSettingsSurviveARestartUnderItsRomCode)
{
    writeStore(kEdited);
    {
        ProgramState state;
        loadSettings(state, m_where);
        state.addSensor(kPrimary, kSensorDS18B20);
        state.addSensor(kCellar, kSensorDS18B20);
        state.addSensor(kAttic, kSensorDS18S20);
        SensorSettings primary = sensorSettings(state.Sensors[0]);
        primary.place.name = QStringLiteral("Гостиная");
        primary.resolution = 10;
        // An empty string means the change was accepted; otherwise the string is the reason for
        // the refusal.
        ASSERT_EQ(setSensorSettings(state, kPrimary, primary), QString());
        SensorSettings cellar = sensorSettings(state.Sensors[1]);
        cellar.place =
            SensorSettings::Place{QStringLiteral("Погреб \"№1\" \\ низ"), 0x00112233, false, 1.5, 8.0};
        // The result holds an optional calibration, and it is dereferenced without a check, so the
        // points given here must be ones the function accepts.
        cellar.calibration = *calibrationFromPoints(0.5, 0.0, 99.0, 99.6).calibration;
        ASSERT_EQ(setSensorSettings(state, kCellar, cellar), QString());
        SensorSettings attic = sensorSettings(state.Sensors[2]);
        attic.calibration = *calibrationFromOffset(-0.3).calibration;
        ASSERT_EQ(setSensorSettings(state, kAttic, attic), QString());
        state.Units = TempUnit::Fahrenheit;
        ASSERT_TRUE(saveSettings(state, m_messages, m_where));
    }
    const std::string written = store().toStdString();
    // The store's own keys keep the primary's place; its section has its name and its probe's keys.
    EXPECT_NE(written.find("\"LoL\"=hex:00,00,00,00,00,00,00,00\n"), std::string::npos);
    // Resolution 10 is written as 0000000a and Calibration 0 means none is set. Colour and limits
    // are missing from this section because for the primary they stay in the store's own keys.
    EXPECT_NE(written.find("[HKEY_CURRENT_USER\\Software\\kp36\\SENSORS\\28FF4C1D93160321]\n"
                           "\"Name\"=\"Гостиная\"\n"
                           "\"Calibration\"=dword:00000000\n"
                           "\"Resolution\"=dword:0000000a\n"),
              std::string::npos)
        << written;
    // A sensor other than the primary carries its whole place here: watched false is written as
    // ControlT "0", 1.5 ends in f8,3f and 8.0 in 20,40. Calibration 2 is the two-point kind. The
    // search text stops there, so the values of the points are checked only by reading them back.
    EXPECT_NE(written.find("[HKEY_CURRENT_USER\\Software\\kp36\\SENSORS\\28FF00000000A1B2]\n"
                           "\"Name\"=\"Погреб \\\"№1\\\" \\\\ низ\"\n"
                           "\"TempColor\"=dword:00112233\n"
                           "\"ControlT\"=\"0\"\n"
                           "\"LoL\"=hex:00,00,00,00,00,00,f8,3f\n"
                           "\"HiL\"=hex:00,00,00,00,00,00,20,40\n"
                           "\"Calibration\"=dword:00000002\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("[HKEY_CURRENT_USER\\Software\\kp36\\DISPLAY]\n\"Units\"=dword:00000001\n"),
              std::string::npos);

    // A restart: the sections wait until their sensors join, in any order.
    ProgramState state;
    loadSettings(state, m_where);
    EXPECT_EQ(state.Units, TempUnit::Fahrenheit);
    state.addSensor(kAttic, kSensorDS18S20); // the primary's place went to none yet: it takes it
    // The attic was third when saved and is first now, which shows that calibration follows the
    // ROM code and not the position in the list.
    EXPECT_EQ(state.Sensors[0].calibration(), *calibrationFromOffset(-0.3).calibration);
    ProgramState again;
    loadSettings(again, m_where);
    again.addSensor(kPrimary, kSensorDS18B20);
    again.addSensor(kCellar, kSensorDS18B20);
    EXPECT_EQ(again.Sensors[0].Name, QStringLiteral("Гостиная"));
    EXPECT_EQ(again.Sensors[0].Resolution, 10);
    EXPECT_EQ(again.Sensors[0].LoL.load(), 0.0) << "the store's own key";
    const SensorSettings cellar = sensorSettings(again.Sensors[1]);
    EXPECT_EQ(cellar.place.name, QStringLiteral("Погреб \"№1\" \\ низ"));
    EXPECT_EQ(cellar.place.color, 0x00112233u);
    EXPECT_FALSE(cellar.place.watched);
    EXPECT_EQ(cellar.place.low, 1.5);
    EXPECT_EQ(cellar.place.high, 8.0);
    EXPECT_EQ(cellar.calibration, *calibrationFromPoints(0.5, 0.0, 99.0, 99.6).calibration);
    // Never set for this sensor, so it comes back as the default of 12 bits.
    EXPECT_EQ(cellar.resolution, 12);

    // Written again unchanged, byte for byte.
    ASSERT_TRUE(saveSettings(again, m_messages, m_where));
    // The attic was not added in this run, yet the text is unchanged, so saving must keep the
    // sections of sensors that were not found.
    EXPECT_EQ(store().toStdString(), written);
}

TEST_F(SettingsStoreTest, ASectionEditedByHandGivesDefaultsForWhatIsRefused)
{
    QByteArray bytes(kEdited);
    // The limits here are 100 for LoL and 10 for HiL, each within the sensors' range but in the
    // wrong order. The offset of 20 is past the limit of 10, and 7 bits is below the lowest
    // resolution, 9.
    bytes += "[HKEY_CURRENT_USER\\Software\\kp36\\SENSORS\\28FF00000000A1B2]\n"
             "\"Name\"=\"" +
             QByteArray(kMaxSensorNameLength + 1, 'x') +
             "\"\n"
             "\"LoL\"=hex:00,00,00,00,00,00,59,40\n" // 100 over HiL's default: the whole range
             "\"HiL\"=hex:00,00,00,00,00,00,24,40\n"
             "\"Calibration\"=dword:00000001\n"
             "\"Offset\"=hex:00,00,00,00,00,00,34,40\n" // 20 degrees
             "\"Resolution\"=dword:00000007\n\n"
             "[HKEY_CURRENT_USER\\Software\\kp36\\SENSORS\\..\\evil]\n\"Name\"=\"x\"\n\n"
             "[HKEY_CURRENT_USER\\Software\\kp36\\SENSORS\\28FF00000000D4E5]\n\"Name\"=\"a\tb\"\n\n";
    writeStore(bytes);
    ProgramState state;
    loadSettings(state, m_where);
    // The two counted are the codes ending in A1B2 and D4E5. The primary is not among them,
    // because it has no section and has not been added yet.
    EXPECT_EQ(state.KnownSensors.size(), 2u) << "a section not named by a ROM code is left alone";
    state.addSensor(kPrimary, kSensorDS18B20);
    // The code is given in lower case while the section has it in upper case. Since the other
    // values fall back to defaults, the low limit of 10 below is what proves the section was
    // matched. The reference is used after another sensor is added, so the list must not move its
    // records as it grows.
    const Sensor& s = state.addSensor(QStringLiteral("28ff00000000a1b2"), kSensorDS18B20);
    const Sensor& tab = state.addSensor(QStringLiteral("28FF00000000D4E5"), kSensorDS18B20);
    EXPECT_EQ(s.Name, QStringLiteral("DS18B20 …A1B2")) << "a name too long gives the first name";
    EXPECT_EQ(tab.Name, QStringLiteral("DS18B20 …D4E5")) << "a control character too";
    EXPECT_EQ(s.LoL.load(), 10.0) << "ends in the wrong order are swapped";
    EXPECT_FALSE(s.calibration().isSet());
    EXPECT_EQ(s.Resolution, 12);
}

TEST(SensorSettings, TheDialogsChangesAreCheckedWholeAndNothingIsStoredHalf)
{
    ProgramState state;
    state.addSensor(kPrimary, kSensorDS18B20);
    state.addSensor(kCellar, kSensorDS18B20);
    const SensorSettings before = sensorSettings(state.Sensors[1]);
    struct Case
    {
        const char* what;
        void (*change)(SensorSettings&);
    };
    // Each entry breaks exactly one rule. The lambdas capture nothing, which lets them convert to
    // the plain function pointer in Case.
    const Case refused[] = {
        {"a name too long",
         [](SensorSettings& s) { s.place.name = QString(kMaxSensorNameLength + 1, u'x'); }},
        {"a line break", [](SensorSettings& s) { s.place.name = QStringLiteral("a\nb"); }},
        {"ends too close", [](SensorSettings& s) { s.place.low = s.place.high - 0.5; }},
        {"an end outside", [](SensorSettings& s) { s.place.high = 130.0; }},
        {"an offset of 11",
         [](SensorSettings& s) {
             s.calibration = {Calibration::Kind::Offset, 11.0};
         }},
        {"8 bits", [](SensorSettings& s) { s.resolution = 8; }},
    };
    for (const Case& c : refused) {
        SensorSettings s = before;
        // The valid new name is set before the faulty change. If the fields were stored one by one
        // as they passed, this name would remain and the comparison with the earlier settings
        // would fail.
        s.place.name = QStringLiteral("Новое имя"); // taken alone, but not with the fault beside it
        c.change(s);
        EXPECT_FALSE(setSensorSettings(state, kCellar, s).isEmpty()) << c.what;
        EXPECT_EQ(sensorSettings(state.Sensors[1]), before) << c.what;
    }
    EXPECT_FALSE(setSensorSettings(state, kAttic, before).isEmpty()) << "a sensor not listed";
    SensorSettings slashes = before;
    slashes.place.name = QStringLiteral("a/b+#..");
    EXPECT_EQ(setSensorSettings(state, kCellar, slashes), QString()) << "names never make paths or topics";
    // The known-sensor record already has the new name although nothing was saved, so an accepted
    // change updates the listed sensor and this record together.
    EXPECT_EQ(state.KnownSensors.at(kCellar).place.name, slashes.place.name);
}

TEST(SensorSettings, TheBusConversionTimeIsItsSlowestSensors)
{
    ProgramState state;
    EXPECT_EQ(busConversionMs(state), 750) << "none found";
    state.addSensor(kPrimary, kSensorDS18B20);
    state.Sensors[0].Resolution = 9;
    // A 12-bit conversion takes 750 ms and each bit less halves it: 9 bits give 750 / 8 = 93.75,
    // rounded up to 94 so that the wait is not too short.
    EXPECT_EQ(busConversionMs(state), 94);
    state.addSensor(kCellar, kSensorDS18B20);
    state.Sensors[1].Resolution = 11;
    // 11 bits need 750 / 2 = 375 ms. The result is the longest time and not the sum, which would
    // be 469.
    EXPECT_EQ(busConversionMs(state), 375);
    state.addSensor(kAttic, kSensorDS18S20);
    state.Sensors[2].Resolution = 9; // no resolution of its own
    EXPECT_EQ(busConversionMs(state), 750);
}

TEST_F(SettingsStoreTest, ARemovedPlaceIsForgottenWhileItsProbesCalibrationStays)
{
    writeStore(kEdited);
    // 0.7 is stored as 66,66,66,66,66,66,e6,3f, the Offset line expected further down.
    const Calibration offset = *calibrationFromOffset(0.7).calibration;
    {
        ProgramState state;
        loadSettings(state, m_where);
        state.addSensor(kPrimary, kSensorDS18B20);
        state.addSensor(kCellar, kSensorDS18B20);
        state.addSensor(kAttic, kSensorDS18S20);
        SensorSettings cellar = sensorSettings(state.Sensors[1]);
        cellar.place.name = QStringLiteral("Погреб");
        cellar.calibration = offset;
        cellar.resolution = 11;
        ASSERT_EQ(setSensorSettings(state, kCellar, cellar), QString());
        ASSERT_TRUE(saveSettings(state, m_messages, m_where));
    }
    const std::string before = store().toStdString();
    {
        ProgramState state;
        loadSettings(state, m_where);
        state.addSensor(kPrimary, kSensorDS18B20);
        state.addSensor(kCellar, kSensorDS18B20);
        state.addSensor(kAttic, kSensorDS18S20);
        ASSERT_TRUE(state.removeSensor(kCellar));
        ASSERT_TRUE(saveSettings(state, m_messages, m_where));
    }
    const std::string after = store().toStdString();
    const std::string header = R"([HKEY_CURRENT_USER\Software\kp36\SENSORS\28FF00000000A1B2])";
    // What must be left of the cellar's section: the name, colour, watch flag and limits belong to
    // the place and go, while calibration, offset and resolution (0b is 11) belong to the probe
    // and stay.
    const std::string section = header + R"(
"Calibration"=dword:00000001
"Offset"=hex:66,66,66,66,66,66,e6,3f
"Resolution"=dword:0000000b

)";
    EXPECT_NE(after.find(section), std::string::npos) << after;
    // Nothing else moved: the attic's section and the store's own keys are as they were.
    const std::size_t at = before.find(header);
    ASSERT_NE(at, std::string::npos);
    // A blank line ends each section, so the first one after the header marks its end, and adding
    // 2 steps over both line breaks to the start of the next section.
    const std::size_t end = before.find("\n\n", at) + 2;
    // Builds the expected file from the old one by exchanging that single section, so a change
    // anywhere else in the store fails the comparison too.
    EXPECT_EQ(before.substr(0, at) + section + before.substr(end), after);

    // The probe comes back: a new place, named afresh, with its own calibration and resolution.
    ProgramState state;
    loadSettings(state, m_where);
    state.addSensor(kPrimary, kSensorDS18B20);
    const Sensor& back = state.addSensor(kCellar, kSensorDS18B20);
    // The name Погреб was dropped with the place, so the sensor gets the first name made from its
    // model and the last four characters of its code.
    EXPECT_EQ(back.Name, QStringLiteral("DS18B20 …A1B2"));
    EXPECT_EQ(back.calibration(), offset);
    EXPECT_EQ(back.Resolution, 11);
}

TEST(SensorSettings, EqualisingChangesEveryProbeOrNone)
{
    ProgramState state;
    state.addSensor(kPrimary, kSensorDS18B20);
    state.addSensor(kCellar, kSensorDS18B20);
    state.Sensors[1].setCalibration(*calibrationFromOffset(9.8).calibration);
    // The cellar would go past 10 °C: nothing changes, the primary neither.
    EXPECT_FALSE(shiftCalibrations(state, {{kPrimary, 0.4}, {kCellar, 0.4}}).isEmpty());
    EXPECT_FALSE(state.Sensors[0].calibration().isSet());
    EXPECT_EQ(state.Sensors[1].calibration().offset, 9.8);
    EXPECT_FALSE(shiftCalibrations(state, {{kPrimary, 0.4}, {kAttic, 0.1}}).isEmpty()) << "not listed";
    EXPECT_FALSE(state.Sensors[0].calibration().isSet());
    // Shifts add to what is there: the primary goes from none to 0.4, and the cellar from 9.8 to
    // 9.5. That subtraction may be off in the last binary digits, hence EXPECT_DOUBLE_EQ for the
    // cellar.
    EXPECT_EQ(shiftCalibrations(state, {{kPrimary, 0.4}, {kCellar, -0.3}}), QString());
    EXPECT_EQ(state.Sensors[0].calibration().offset, 0.4);
    EXPECT_DOUBLE_EQ(state.Sensors[1].calibration().offset, 9.5);
    EXPECT_DOUBLE_EQ(state.KnownSensors.at(kCellar).calibration.offset, 9.5) << "kept for the store";
}
