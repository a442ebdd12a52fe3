// The textfile is replaced whole: a reader that has the old one open keeps reading it whole, the new
// text is there at once under the same name, no temporary file is left, and a failure leaves the old
// file alone.
#include "metrics/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TextFile, IsReplacedByRenameNeverRewrittenInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kp36.prom"));
    const QByteArray first(qsizetype{64} * 1024, 'a');
    const QByteArray second = QByteArrayLiteral("kp36_sensor_up 1\n");
    ASSERT_EQ(replaceTextFile(path, first), QString());

    QFile reader(path);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    EXPECT_EQ(reader.read(10), QByteArray(10, 'a'));
    ASSERT_EQ(replaceTextFile(path, second), QString());
    // The open file is the old one, whole.
    EXPECT_EQ(reader.readAll(), QByteArray(first.size() - 10, 'a'));

    QFile now(path);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), second);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kp36.prom"});
}

TEST(TextFile, AFailureSaysWhyAndLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kp36.prom"));
    ASSERT_EQ(replaceTextFile(path, "old\n"), QString());
    EXPECT_NE(replaceTextFile(dir.filePath(QStringLiteral("missing/kp36.prom")), "new\n"), QString());
    // A folder where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.prom")));
    EXPECT_NE(replaceTextFile(dir.filePath(QStringLiteral("taken.prom")), "new\n"), QString());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old\n"));
}
