#pragma once

#include "FakeAdapter.h"
#include "FakeAlarmSound.h"
#include "FakeClock.h"
#include "MessageAnswerer.h"
#include "PrivateDataHome.h"

#include "core/ProgramState.h"
#include "settings/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// What a test of the main window needs around it: its state, a fake adapter, clock and alarm sound, a
// message answerer, and a settings file and data folder in the test's own folder, never in the user's
// (suites run side by side, and a day's file open in one is locked against every other). Declared here,
// they outlive the window a derived fixture holds.
class WindowTestBase : public ::testing::Test
{
protected:
    PrivateDataHome dataHome;
    ProgramState state;
    FakeAdapter adapter;
    FakeClock clock;
    MessageAnswerer messages;
    FakeAlarmSound sound;
    QTemporaryDir settingsDir;
    SettingsLocation settings{settingsDir.filePath(QStringLiteral("kp36/settings.reg")),
                              QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36")};
};
