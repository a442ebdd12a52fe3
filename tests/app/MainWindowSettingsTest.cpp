#include "BuildVersion.h"
#include "TestFiles.h"
#include "WindowTestBase.h"

#include "app/MainWindow.h"
#include "core/FormatTemp.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "ui_MainWindow.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Start-up takes the version and the stored settings; closing writes the settings back (a store that
// cannot be written: MainWindowCloseTest.cpp).
namespace {
class MainWindowSettingsTest : public WindowTestBase
{
protected:
    void writeStore(const QByteArray& text) { writeFile(settings.filePath, text); }
    QByteArray store() const { return readAll(settings.filePath, QByteArray()); }
};
} // namespace

TEST_F(MainWindowSettingsTest, StartUpShowsTheVersionAndTheStoredSettings)
{
    QDir().mkpath(settingsDir.filePath(QStringLiteral("kp36")));
    writeStore(R"([HKEY_CURRENT_USER\Software\kp36\GENERAL]
"ControlT"="0"
"PORT"="3"
[HKEY_CURRENT_USER\Software\kp36\COLORS]
"TempValueColor"=dword:000000ff
[HKEY_CURRENT_USER\Software\kp36\LEVELS]
"LoL"=hex:00,00,00,00,00,00,59,40
"HiL"=hex:00,00,00,00,00,00,24,40
)");
    MainWindow w(state, adapter, clock, messages, sound, settings);
    EXPECT_EQ(w.ui().versionStatusLabel->text(),
              QStringLiteral("Версия: ") + QLatin1String(kBuildVersionShown));
    EXPECT_EQ(w.applicationTitle(), QStringLiteral("KP36"));
    EXPECT_EQ(state.Port, 3);
    EXPECT_FALSE(w.ui().watchPermittedCheckBox->isChecked());
    EXPECT_FALSE(w.ui().permittedLowEdit->isEnabled()); // the check box's handler ran after loading
    // The permitted range was stored upside down; the checks put it right before it is shown.
    EXPECT_EQ(w.ui().permittedLowEdit->text(), QStringLiteral("10.0"));
    EXPECT_EQ(w.ui().permittedHighEdit->text(), QStringLiteral("100.0"));

    w.ui().watchPermittedCheckBox->click(); // the user checks it: the setting follows
    w.close();
    const QByteArray written = store();
    EXPECT_TRUE(written.contains("\"ControlT\"=\"1\"\n"));
    EXPECT_TRUE(written.contains("\"PORT\"=\"3\"\n"));
    EXPECT_TRUE(written.contains("\"TempValueColor\"=dword:000000ff\n"));
    EXPECT_TRUE(written.contains("\"LoL\"=hex:00,00,00,00,00,00,24,40\n"));
    EXPECT_TRUE(written.contains("\"ShowTempInTray\"=\"1\"\n"));
    EXPECT_TRUE(messages.shown.empty());
}
