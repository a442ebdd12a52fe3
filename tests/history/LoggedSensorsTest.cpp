// The sensors the history finds beside the primary's files, where the one rule of the files' places puts
// them, and nothing else that lies there.
#include "HistoryFiles.h"

#include "history/LoggedSensors.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
const QDate kDay(2026, 12, 15);
const QString kRomA = QStringLiteral("28FF0A1B2C3D4E5F");
const QString kRomB = QStringLiteral("10000801B2C3D4E5");

QStringList roms(const std::vector<LoggedSensor>& sensors)
{
    QStringList list;
    for (const LoggedSensor& s : sensors)
        list << (s.primary ? QStringLiteral("primary") : s.rom);
    return list;
}

TEST(LoggedSensorsTest, DailyFilesListThePrimaryThenEachRomFolderAndPassOverEverythingElse)
{
    QTemporaryDir dir;
    const LoggedFiles files{true, dir.path() + u'/', {}};
    const QString data = dailyFolder(files.dataDir);
    // Not a sensor's: too short, too long, not hex, a file named like a ROM code, a ROM code with more.
    for (const QString& name : {QStringLiteral("28FF0A1B2C3D4E5"), QStringLiteral("28FF0A1B2C3D4E5F0"),
                                QStringLiteral("28FF0A1B2C3D4EZZ"), QStringLiteral("backup"),
                                QStringLiteral("28FF0A1B2C3D4E5F.old"), kRomB, kRomA})
        ASSERT_TRUE(QDir().mkpath(data + name));
    writeFile(data + QStringLiteral("1000080100000000"), "a file, not a folder");
    EXPECT_EQ(roms(files.find()), (QStringList{QStringLiteral("primary"), kRomB, kRomA}));

    // Without a data folder there is the primary alone, whose files a one-sensor program keeps.
    EXPECT_EQ(roms(LoggedFiles{true, dir.path() + QStringLiteral("/none/"), {}}.find()),
              QStringList{QStringLiteral("primary")});
}

TEST(LoggedSensorsTest, AUsersFileListsTheFilesBesideItNamedByRomCode)
{
    QTemporaryDir dir;
    const QString userFile = dir.filePath(QStringLiteral("t.csv"));
    for (const QString& name :
         {QStringLiteral("t.csv"), QStringLiteral("t-%1.csv").arg(kRomA),
          QStringLiteral("t-%1.csv.days").arg(kRomA), QStringLiteral("t-%1.txt").arg(kRomB),
          QStringLiteral("u-%1.csv").arg(kRomB), QStringLiteral("t-%1x.csv").arg(kRomB),
          QStringLiteral("t-28FF0A1B2C3D4EZZ.csv"), QStringLiteral("t-%1.csv").arg(kRomB)})
        writeFile(dir.filePath(name), "");
    EXPECT_EQ(roms(LoggedFiles{false, {}, userFile}.find()),
              (QStringList{QStringLiteral("primary"), kRomB, kRomA}));

    // A file without an extension: the ROM code is joined to its name.
    const QString log = dir.filePath(QStringLiteral("log"));
    writeFile(dir.filePath(QStringLiteral("log-%1").arg(kRomA)), "");
    EXPECT_EQ(roms(LoggedFiles{false, {}, log}.find()), (QStringList{QStringLiteral("primary"), kRomA}));
}

TEST(LoggedSensorsTest, AFolderOfManySensorsListsAtMostTheBound)
{
    QTemporaryDir dir;
    const LoggedFiles files{true, dir.path() + u'/', {}};
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(QDir().mkpath(dailyFolder(files.dataDir) +
                                  QStringLiteral("28%1").arg(i, 14, 16, QLatin1Char('0'))));
    bool cut = false;
    EXPECT_EQ(files.find(&cut).size(), kMaxLoggedSensors);
    EXPECT_TRUE(cut);
    ASSERT_TRUE(QDir(dailyFolder(files.dataDir)).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(dailyFolder(files.dataDir) + QStringLiteral("28FF0A1B2C3D4E5F")));
    EXPECT_EQ(files.find(&cut).size(), 2u);
    EXPECT_FALSE(cut);
}

// Each sensor's readings come from its own files, and only the sensors asked for are read.
TEST(LoggedSensorsTest, ReadsTheWantedSensorsFromTheirOwnFiles)
{
    HistoryFiles data(russianFormats());
    const LoggedFiles files{true, data.folder(), {}};
    const auto write = [&](const LoggedSensor& sensor, double t) {
        const QString folder = files.dailyFolderOf(sensor);
        ASSERT_TRUE(QDir().mkpath(folder));
        data.append(dailyFilePath(folder, data.formats, kDay),
                    data.line(QTime(9, 0), t) + data.line(QTime(9, 1), t));
    };
    write({{}, true}, 20.0);
    write({kRomA, false}, 30.0);
    write({kRomB, false}, 40.0);

    const LoggedRead read =
        readLogged(data.reader, files, kDay, kDay,
                   [](const std::vector<LoggedSensor>& s, std::size_t i) { return s[i].rom != kRomB; });
    ASSERT_EQ(roms(read.sensors), (QStringList{QStringLiteral("primary"), kRomB, kRomA}));
    EXPECT_EQ(read.read, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(read.reads[0].series.size(), 2u);
    EXPECT_EQ(read.reads[0].series.temps[0], 20.0f);
    EXPECT_TRUE(read.reads[1].series.empty());
    ASSERT_EQ(read.reads[2].series.size(), 2u);
    EXPECT_EQ(read.reads[2].series.temps[1], 30.0f);
    EXPECT_EQ(read.reads[2].series.timeAt(1), wallSeconds(kDay, 9 * 3600 + 60));
}
} // namespace
