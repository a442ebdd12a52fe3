#include "sensor/KernelBinding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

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

// The optional groups bind each on its own: a library from before the EEPROM's calls still serves a bus.
TEST(KernelBinding, OptionalGroupsBindEachOnItsOwn)
{
    const struct
    {
        const char* file;
        bool addresses;
        bool reachesEeprom;
    } cases[] = {
        {"libKP36Kernel.so", true, true},
        {"libkp36_addressing_kernel.so", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString error;
        const auto kernel = KernelBinding::load(besideTests(c.file), &error);
        ASSERT_TRUE(kernel) << error.toStdString();
        EXPECT_EQ(kernel->addressesDevices(), c.addresses);
        EXPECT_EQ(kernel->reachesEeprom(), c.reachesEeprom);
        if (!c.reachesEeprom) {
            EXPECT_EQ(kernel->kpCopyScratchpadROM(QStringLiteral("28B3A2C108000072")), 0);
            EXPECT_EQ(kernel->kpRecallEepromROM(QStringLiteral("28B3A2C108000072")), 0);
        }
    }
}

TEST(KernelBinding, RefusesWhatItCannotBindAndSaysWhy)
{
    const struct
    {
        const char* what;
        QString path;
        QStringList named; // in the error text
    } cases[] = {
        // The file and the first operation it lacks.
        {"an operation missing",
         besideTests("libkp36_partial_kernel.so"),
         {"libkp36_partial_kernel.so", "kpWriteScratchpadDS1820"}},
        {"no such file", besideTests("no-such-library.so"), {"no-such-library.so"}},
        // The real library, but by a bare name, which would let the loader search the current folder and
        // the system's.
        {"a relative path", QStringLiteral("libKP36Kernel.so"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(KernelBinding::load(c.path, &error));
        EXPECT_FALSE(error.isEmpty());
        for (const QString& name : c.named)
            EXPECT_TRUE(error.contains(name)) << error.toStdString();
    }
}

TEST(KernelBinding, NullTextReadsAsEmpty)
{
    EXPECT_TRUE(copyUtf16(nullptr).isEmpty());
    const std::uint16_t text[] = {u'C', u'O', u'M', u'1', 0};
    EXPECT_EQ(copyUtf16(text), QStringLiteral("COM1"));
}

TEST(KernelBinding, LibraryStaysLoadedAfterTheBindingGoes)
{
    // A sensor read the kernel never lets return leaves a thread running inside the library; unmapping
    // the library under it would crash the program at its end.
    const QString path = besideTests("libKP36Kernel.so");
    {
        QString error;
        const auto kernel = KernelBinding::load(path, &error);
        ASSERT_TRUE(kernel) << error.toStdString();
    }
    void* still = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(still, nullptr) << "unloaded with its binding";
    if (still)
        dlclose(still);
}
