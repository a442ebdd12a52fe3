#include "KernelBinding.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {
QString besideTests(const char* file)
{
    return QDir(QStringLiteral(KP36_TEST_BIN_DIR)).absoluteFilePath(QString::fromLatin1(file));
}
} // namespace

TEST(KernelBinding, BindsTheRealLibraryAndCopiesTexts)
{
    QString error;
    auto kernel = KernelBinding::load(besideTests("libKP36Kernel.so"), &error);
    ASSERT_TRUE(kernel) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    kernel->kpDone(); // harmless with nothing open
}

TEST(KernelBinding, NamesTheFileAndTheMissingOperation)
{
    QString error;
    EXPECT_FALSE(KernelBinding::load(besideTests("libkp36_partial_kernel.so"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("libkp36_partial_kernel.so")));
    EXPECT_TRUE(error.contains(QStringLiteral("kpWriteScratchpadDS1820")));

    error.clear();
    EXPECT_FALSE(KernelBinding::load(besideTests("no-such-library.so"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no-such-library.so")));
}

TEST(KernelBinding, RefusesARelativePath)
{
    // A bare name would let the loader search the current folder and the system's.
    QString error;
    EXPECT_FALSE(KernelBinding::load(QStringLiteral("libKP36Kernel.so"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(KernelBinding, NullTextReadsAsEmpty)
{
    EXPECT_TRUE(copyUtf16(nullptr).isEmpty());
    const std::uint16_t text[] = {u'C', u'O', u'M', u'1', 0};
    EXPECT_EQ(copyUtf16(text), QStringLiteral("COM1"));
}
