// A place's data files follow it to its new probe, all or none.
#include "TestFiles.h"

#include "datafile/DayIndex.h"
#include "datafile/SensorFileMove.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString kOld = QStringLiteral("28AA00000000B2C4");
const QString kNew = QStringLiteral("28AA00000000D4E6");
const QString kAside = QStringLiteral(".before-20270103-104512");

class SensorFileMoveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dataDir = dir.path() + u'/';
        ASSERT_TRUE(QDir().mkpath(dataDir + QStringLiteral("DATA/") + kOld));
        writeFile(dataDir + QStringLiteral("DATA/") + kOld + QStringLiteral("/2027-01-02.csv"),
                  "02.01.2027;1\n");
    }
    QString daily(const QString& rom) const { return dataDir + QStringLiteral("DATA/") + rom; }

    QTemporaryDir dir;
    QString dataDir;
};
} // namespace

TEST_F(SensorFileMoveTest, TheDailyFolderIsRenamedToTheNewProbesCode)
{
    EXPECT_EQ(moveSensorFiles(dataDir, QString(), kOld, kNew, kAside), QString());
    EXPECT_FALSE(QFileInfo::exists(daily(kOld)));
    EXPECT_EQ(readAll(daily(kNew) + QStringLiteral("/2027-01-02.csv")), "02.01.2027;1\n");
}

TEST_F(SensorFileMoveTest, TheUsersOwnFileAndItsDayIndexFollowBesideTheFolder)
{
    const QString user = dataDir + QStringLiteral("log.csv");
    writeFile(dataDir + QStringLiteral("log-") + kOld + QStringLiteral(".csv"), "line\n");
    writeFile(dayIndexPath(dataDir + QStringLiteral("log-") + kOld + QStringLiteral(".csv")), "index\n");
    EXPECT_EQ(moveSensorFiles(dataDir, user, kOld, kNew, kAside), QString());
    const QString moved = dataDir + QStringLiteral("log-") + kNew + QStringLiteral(".csv");
    EXPECT_EQ(readAll(moved), "line\n");
    EXPECT_EQ(readAll(dayIndexPath(moved)), "index\n");
    EXPECT_TRUE(QFileInfo::exists(daily(kNew)));
    EXPECT_FALSE(QFileInfo::exists(dataDir + QStringLiteral("log-") + kOld + QStringLiteral(".csv")));
}

TEST_F(SensorFileMoveTest, TheNewProbesOwnFilesGoAsideAndATakenAsideNameRefusesTheMoveWithNothingMoved)
{
    const QString user = dataDir + QStringLiteral("log.csv");
    const QString oldFile = dataDir + QStringLiteral("log-") + kOld + QStringLiteral(".csv");
    const QString newFile = dataDir + QStringLiteral("log-") + kNew + QStringLiteral(".csv");
    writeFile(oldFile, "old\n");
    writeFile(newFile, "new probe's own\n");
    ASSERT_TRUE(QDir().mkpath(daily(kNew)));
    writeFile(daily(kNew) + QStringLiteral("/2027-01-03.csv"), "03.01.2027;2\n");

    // An aside name already taken: nothing moves, not even what could.
    writeFile(newFile + kAside, "taken\n");
    const QString refusal = moveSensorFiles(dataDir, user, kOld, kNew, kAside);
    EXPECT_TRUE(refusal.contains(QStringLiteral("log-") + kNew)) << refusal.toStdString();
    EXPECT_TRUE(QFileInfo::exists(daily(kOld)));
    EXPECT_EQ(readAll(newFile), "new probe's own\n");
    EXPECT_EQ(readAll(daily(kNew) + QStringLiteral("/2027-01-03.csv")), "03.01.2027;2\n");

    // Free: the new probe's files step aside whole, and the place's take their names.
    ASSERT_TRUE(QFile::remove(newFile + kAside));
    EXPECT_EQ(moveSensorFiles(dataDir, user, kOld, kNew, kAside), QString());
    EXPECT_EQ(readAll(newFile), "old\n");
    EXPECT_EQ(readAll(newFile + kAside), "new probe's own\n");
    EXPECT_EQ(readAll(daily(kNew) + QStringLiteral("/2027-01-02.csv")), "02.01.2027;1\n");
    EXPECT_EQ(readAll(daily(kNew) + kAside + QStringLiteral("/2027-01-03.csv")), "03.01.2027;2\n");
    EXPECT_FALSE(QFileInfo::exists(daily(kOld)));
    EXPECT_FALSE(QFileInfo::exists(oldFile));
}

TEST_F(SensorFileMoveTest, APlaceWithoutFilesMovesWithNothingToRenameAndACodeThatIsNoRomIsRefused)
{
    EXPECT_EQ(moveSensorFiles(dataDir, QString(), QStringLiteral("28AA00000000E5F7"), kNew, kAside),
              QString());
    EXPECT_FALSE(QFileInfo::exists(daily(kNew)));
    EXPECT_FALSE(moveSensorFiles(dataDir, QString(), kOld, QStringLiteral("../x"), kAside).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(daily(kOld)));
}
