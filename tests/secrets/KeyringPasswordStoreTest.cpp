#include "FakeClock.h"
#include "PrivateSession.h"
#include "ReadPassword.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "core/Texts.h"
#include "platform/RealClock.h"
#include "secrets/PasswordFile.h"
#include "secrets/PluginKeyringStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {
// One private bus with one keyring daemon for the whole run (the keyring client keeps the first bus it
// reaches), started before the first test.
class KeyringEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        Missing = PrivateSession::missingProgram(true);
        if (Missing.isEmpty())
            Started = Session.start(true);
    }
    void TearDown() override { Session.stop(); }

    PrivateSession Session;
    QString Missing;
    bool Started = false;
};

KeyringEnvironment* const g_keyring =
    static_cast<KeyringEnvironment*>(testing::AddGlobalTestEnvironment(new KeyringEnvironment));

const QString kAccount = mqttPasswordAccount(QStringLiteral("sensor"), QStringLiteral("broker.lan"), 1883);

class KeyringTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!g_keyring->Missing.isEmpty())
            GTEST_SKIP() << g_keyring->Missing.toStdString() << " is not installed";
        ASSERT_TRUE(g_keyring->Started) << g_keyring->Session.problem().toStdString();
    }
    void TearDown() override
    {
        if (!g_keyring->Started)
            return;
        for (const QString& account : {kAccount, kOther})
            change([&](QObject* context, PasswordStore::ChangeDone done) {
                store.remove(account, context, std::move(done));
            });
    }

    // Waits for one write or remove, the test's own way: no time limit but the guard's.
    PasswordChange change(const std::function<void(QObject*, PasswordStore::ChangeDone)>& call)
    {
        QObject context;
        std::optional<PasswordChange> result;
        call(&context, [&](const PasswordChange& answer) { result = answer; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); })) << "no answer from the keyring";
        return result.value_or(PasswordChange{});
    }
    PasswordChange write(const QString& account, const QString& password)
    {
        return change([&](QObject* context, PasswordStore::ChangeDone done) {
            store.write(account, password, context, std::move(done));
        });
    }
    PasswordChange remove(const QString& account)
    {
        return change([&](QObject* context, PasswordStore::ChangeDone done) {
            store.remove(account, context, std::move(done));
        });
    }
    PasswordRead read(const QString& account)
    {
        RealClock clock;
        return readPassword(store, account, clock, 20000);
    }

    const QString kOther = mqttPasswordAccount(QStringLiteral("sensor"), QStringLiteral("broker.lan"), 8883);
    PluginKeyringStore store;
};

void expectFound(const PasswordRead& read, const QString& password)
{
    EXPECT_EQ(read.Result, PasswordRead::Outcome::Found) << read.Reason.toStdString();
    EXPECT_EQ(read.Password, password);
}
} // namespace

TEST_F(KeyringTest, StoresReplacesAndRemovesAPassword)
{
    EXPECT_EQ(read(kAccount).Result, PasswordRead::Outcome::NotStored);

    // Not ASCII, with blanks and a line end of its own: the keyring keeps the text as given.
    const QString first = QStringLiteral("Пароль №1 \n");
    ASSERT_TRUE(write(kAccount, first).Ok);
    expectFound(read(kAccount), first);

    ASSERT_TRUE(write(kAccount, QStringLiteral("second")).Ok);
    expectFound(read(kAccount), QStringLiteral("second"));

    EXPECT_TRUE(remove(kAccount).Ok);
    EXPECT_EQ(read(kAccount).Result, PasswordRead::Outcome::NotStored);
    // Removing what is not there is no failure: the dialog removes without looking first.
    EXPECT_TRUE(remove(kAccount).Ok);
}

TEST_F(KeyringTest, EachAccountKeepsItsOwnPassword)
{
    ASSERT_TRUE(write(kAccount, QStringLiteral("plain")).Ok);
    ASSERT_TRUE(write(kOther, QStringLiteral("tls")).Ok);
    expectFound(read(kAccount), QStringLiteral("plain"));
    expectFound(read(kOther), QStringLiteral("tls"));

    ASSERT_TRUE(remove(kAccount).Ok);
    EXPECT_EQ(read(kAccount).Result, PasswordRead::Outcome::NotStored);
    expectFound(read(kOther), QStringLiteral("tls"));
}

TEST_F(KeyringTest, AKeyringThatDoesNotAnswerInTimeCountsAsNone)
{
    ASSERT_TRUE(write(kAccount, QStringLiteral("kept")).Ok);

    g_keyring->Session.freezeKeyring();
    FakeClock clock;
    const PasswordRead late = readPassword(store, kAccount, clock, kKeyringTimeoutMs);
    g_keyring->Session.thawKeyring();
    EXPECT_EQ(late.Result, PasswordRead::Outcome::Failed);
    EXPECT_EQ(late.Reason, Texts::PasswordKeyringNoAnswer.arg(5));

    // The late answer finds nobody waiting; the store goes on as before.
    expectFound(read(kAccount), QStringLiteral("kept"));
}

TEST_F(KeyringTest, APasswordFileTakesTheKeyringsPlace)
{
    ASSERT_TRUE(write(kAccount, QStringLiteral("from the keyring")).Ok);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mqtt-password"));
    writeFile(file, "from the file\n");
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));

    qputenv(kPasswordFileVariable, QFile::encodeName(file));
    const std::unique_ptr<PasswordStore> chosen = makePasswordStore();
    qunsetenv(kPasswordFileVariable);

    ASSERT_TRUE(chosen->isFileManaged());
    EXPECT_EQ(chosen->passwordFile(), file);
    RealClock clock;
    expectFound(readPassword(*chosen, kAccount, clock), QStringLiteral("from the file"));
    const PasswordChange refused = change([&](QObject* context, PasswordStore::ChangeDone done) {
        chosen->write(kOther, QStringLiteral("typed"), context, std::move(done));
    });
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(refused.Reason, Texts::PasswordFileManaged.arg(file));
    EXPECT_EQ(read(kOther).Result, PasswordRead::Outcome::NotStored);
}
