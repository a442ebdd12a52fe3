#pragma once

#include "WaitFor.h"
#include "secrets/PasswordStore.h"

#include <QObject>

#include <gtest/gtest.h>

#include <optional>

// Reads a password as the program does (readPasswordWithin) and serves events until the answer or the time
// limit has come. The context goes with the call, so a late answer finds nobody to tell.
inline PasswordRead readPassword(PasswordStore& store, const QString& account, Clock& clock,
                                 int timeoutMs = kKeyringTimeoutMs)
{
    QObject context;
    std::optional<PasswordRead> result;
    readPasswordWithin(store, account, &context, clock, timeoutMs,
                       [&](const PasswordRead& answer) { result = answer; });
    // The limit as `clock` counts; a real clock's limit must not be cut short by the guard.
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }, timeoutMs + 10000)) << "neither answer nor limit";
    return result.value_or(PasswordRead{});
}
