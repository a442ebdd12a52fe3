#include "PrivateSession.h"
#include "ReadPassword.h"
#include "WaitFor.h"
#include "core/Texts.h"
#include "platform/RealClock.h"
#include "secrets/PluginKeyringStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// Without a keyring, reading and storing fail at once with a reason that tells of the password file,
// rather than running into the start-up wait. The keyring client keeps the first bus it reaches, so
// the case without any bus comes first (ctest runs each case in a process of its own anyway).
namespace {
const QString kAccount = mqttPasswordAccount(QStringLiteral("u"), QStringLiteral("h"), 1883);
constexpr int kWaitMs = 60000;

void expectKeyringReason(const QString& reason)
{
    const QString failedPrefix = Texts::PasswordKeyringFailed.toString().section(QStringLiteral("%1"), 0, 0);
    EXPECT_TRUE(reason == Texts::PasswordKeyringMissing || reason.startsWith(failedPrefix))
        << reason.toStdString();
    EXPECT_TRUE(reason.contains(QLatin1String(kPasswordFileVariable))) << reason.toStdString();
}

void expectFailsAtOnce()
{
    PluginKeyringStore store;
    RealClock clock;
    const PasswordRead read = readPassword(store, kAccount, clock, kWaitMs);
    EXPECT_EQ(read.Result, PasswordRead::Outcome::Failed);
    EXPECT_TRUE(read.Password.isEmpty());
    EXPECT_NE(read.Reason, Texts::PasswordKeyringNoAnswer.arg(kWaitMs / 1000)) << "the wait ran out";
    expectKeyringReason(read.Reason);

    QObject context;
    std::optional<PasswordChange> written;
    store.write(kAccount, QStringLiteral("secret"), &context, [&](const PasswordChange& c) { written = c; });
    ASSERT_TRUE(waitFor([&] { return written.has_value(); }));
    EXPECT_FALSE(written->Ok);
    expectKeyringReason(written->Reason);
}
} // namespace

// As on a computer with no desktop session: no bus address, no bus in the runtime folder, no display to
// start one for.
TEST(KeyringAbsentTest, WithoutASessionBus)
{
    QTemporaryDir runtime;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    expectFailsAtOnce();
}

TEST(KeyringAbsentTest, OnABusWithNoKeyring)
{
    const QString missing = PrivateSession::missingProgram(false);
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    PrivateSession session;
    ASSERT_TRUE(session.start(false)) << session.problem().toStdString();
    expectFailsAtOnce();
}
