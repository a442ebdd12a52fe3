#pragma once

#include "FakeAdapter.h"
#include "FakeClock.h"
#include "MessageAnswerer.h"

#include "ProgramState.h"
#include "SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// What a test of the main window needs around it: its state, a fake adapter and clock, a message
// answerer, and a settings file in the test's own folder, never in the user's.
class WindowTestBase : public ::testing::Test
{
protected:
    ProgramState state;
    FakeAdapter adapter;
    FakeClock clock;
    MessageAnswerer messages;
    QTemporaryDir settingsDir;
    SettingsLocation settings{settingsDir.filePath(QStringLiteral("kp36/settings.reg")),
                              QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36")};
};
