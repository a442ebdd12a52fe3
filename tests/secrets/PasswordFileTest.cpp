#include "secrets/PasswordFile.h"
#include "ManualClock.h"
#include "TestFiles.h"
#include "core/Texts.h"
#include "secrets/PasswordStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <optional>
#include <vector>

namespace {
const QString kName = QStringLiteral("password");

struct FileCase
{
    const char* What;
    QByteArray Content;
    mode_t Mode;
    PasswordRead::Outcome Result;
    QString Password;
    const Text* Reason; // with the path for "%1"; null when found
};

const FileCase kFileCases[] = {
    {"owner only", "secret", 0600, PasswordRead::Outcome::Found, "secret", nullptr},
    {"read-only for its owner", "secret", 0400, PasswordRead::Outcome::Found, "secret", nullptr},
    {"one line end dropped", "secret\n", 0600, PasswordRead::Outcome::Found, "secret", nullptr},
    {"one Windows line end dropped", "secret\r\n", 0600, PasswordRead::Outcome::Found, "secret", nullptr},
    {"only the last line end dropped", "secret\n\n", 0600, PasswordRead::Outcome::Found, "secret\n", nullptr},
    {"blanks kept", " sec ret \t\n", 0600, PasswordRead::Outcome::Found, " sec ret \t", nullptr},
    {"a lone carriage return kept", "secret\r", 0600, PasswordRead::Outcome::Found, "secret\r", nullptr},
    {"UTF-8", "пароль\n", 0600, PasswordRead::Outcome::Found, QStringLiteral("пароль"), nullptr},
    {"empty file, empty password", "", 0600, PasswordRead::Outcome::Found, "", nullptr},
    {"just a line end, empty password", "\n", 0600, PasswordRead::Outcome::Found, "", nullptr},
    {"group may read", "secret", 0640, PasswordRead::Outcome::Failed, "", &Texts::PasswordFileOpen},
    {"others may read", "secret", 0604, PasswordRead::Outcome::Failed, "", &Texts::PasswordFileOpen},
    {"group may write", "secret", 0620, PasswordRead::Outcome::Failed, "", &Texts::PasswordFileOpen},
    {"others may run", "secret", 0601, PasswordRead::Outcome::Failed, "", &Texts::PasswordFileOpen},
};

class PasswordFileCases : public testing::TestWithParam<FileCase>
{
};

// A password store's answer, waited for on the event loop.
template <typename Result, typename Call> std::optional<Result> answer(Call call)
{
    QObject context;
    std::optional<Result> result;
    call(&context, [&](const Result& r) { result = r; });
    EXPECT_FALSE(result.has_value()) << "answered inside the call";
    QCoreApplication::sendPostedEvents();
    return result;
}
} // namespace

TEST_P(PasswordFileCases, ReadsOrRefuses)
{
    const FileCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    writeFile(path, c.Content);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.Mode), 0);

    const PasswordRead read = readPasswordFile(path);
    EXPECT_EQ(read.Result, c.Result);
    EXPECT_EQ(read.Password, c.Password);
    EXPECT_EQ(read.Reason, c.Reason ? c.Reason->arg(path) : QString());
}

INSTANTIATE_TEST_SUITE_P(Files, PasswordFileCases, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             std::string name;
                             for (const char* p = info.param.What; *p != 0; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
                             return name;
                         });

TEST(PasswordFileTest, RefusesWhatIsNotARegularFileOfTheUsers)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    EXPECT_EQ(readPasswordFile(missing).Reason, Texts::PasswordFileMissing.arg(missing));
    // A link to nowhere is a missing file.
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    ASSERT_TRUE(QFile::link(missing, dangling));
    EXPECT_EQ(readPasswordFile(dangling).Reason, Texts::PasswordFileMissing.arg(dangling));

    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    EXPECT_EQ(readPasswordFile(folder).Reason, Texts::PasswordFileNotRegular.arg(folder));

    // A named pipe nobody writes to is refused at once rather than waited on.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(readPasswordFile(pipe).Reason, Texts::PasswordFileNotRegular.arg(pipe));

    // A device (a link to /dev/zero would read for ever) is refused likewise.
    const QString device = QStringLiteral("/dev/zero");
    EXPECT_EQ(readPasswordFile(device).Reason, Texts::PasswordFileNotRegular.arg(device));

    for (const QString& path : {missing, folder, pipe, device}) {
        EXPECT_EQ(readPasswordFile(path).Result, PasswordRead::Outcome::Failed);
        EXPECT_TRUE(readPasswordFile(path).Password.isEmpty());
    }
}

TEST(PasswordFileTest, AFileBeyondTheBoundIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    const QString tooLarge = Texts::PasswordFileTooLarge.arg(path).arg(kMaxPasswordFileBytes);
    struct Case
    {
        const char* What;
        qint64 Size;
        bool Sparse;
        bool Found;
    };
    const Case cases[] = {
        {"at the bound", kMaxPasswordFileBytes, false, true},
        {"one byte past it", kMaxPasswordFileBytes + 1, false, false},
        // Two gigabytes of nothing: refused by its size, before a byte is read.
        {"a sparse file of 2 GB", qint64{2} << 30, true, false},
    };
    for (const Case& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (c.Sparse)
            ASSERT_TRUE(file.resize(c.Size));
        else
            file.write(QByteArray(c.Size, 'p'));
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        const PasswordRead read = readPasswordFile(path);
        EXPECT_EQ(read.Result, c.Found ? PasswordRead::Outcome::Found : PasswordRead::Outcome::Failed)
            << c.What;
        EXPECT_EQ(read.Password.size(), c.Found ? c.Size : 0) << c.What;
        EXPECT_EQ(read.Reason, c.Found ? QString() : tooLarge) << c.What;
    }
}

TEST(PasswordFileTest, ALinkIsJudgedByTheFileItNames)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link"));
    writeFile(target, "secret\n");
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    EXPECT_EQ(readPasswordFile(link).Password, QStringLiteral("secret"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    EXPECT_EQ(readPasswordFile(link).Reason, Texts::PasswordFileOpen.arg(link));
}

TEST(PasswordFileTest, RefusesAFileOfAnotherUser)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    writeFile(path, "secret");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    // Giving a file away takes root; as root, the file goes to "nobody" and root still reads it.
    const uid_t other = ::geteuid() == 0 ? 65534 : ::geteuid();
    if (::chown(QFile::encodeName(path).constData(), other, static_cast<gid_t>(-1)) != 0 ||
        other == ::geteuid())
        GTEST_SKIP() << "giving a file to another user takes root";
    const PasswordRead read = readPasswordFile(path);
    EXPECT_EQ(read.Result, PasswordRead::Outcome::Failed);
    EXPECT_EQ(read.Reason, Texts::PasswordFileOtherOwner.arg(path));
    EXPECT_TRUE(read.Password.isEmpty());
}

TEST(PasswordFileTest, TheFileStoreAnswersLaterForEveryAccountAndNeverWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    writeFile(path, "secret\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    FilePasswordStore store(path);
    EXPECT_TRUE(store.isFileManaged());

    for (const QString& account : {QStringLiteral("mqtt:a@h:1883"), QStringLiteral("mqtt:b@g:8883")}) {
        const auto read = answer<PasswordRead>([&](QObject* context, PasswordStore::ReadDone done) {
            store.read(account, context, std::move(done));
        });
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->Password, QStringLiteral("secret"));
    }
    const auto written = answer<PasswordChange>([&](QObject* context, PasswordStore::ChangeDone done) {
        store.write(QStringLiteral("mqtt:a@h:1883"), QStringLiteral("new"), context, std::move(done));
    });
    const auto removed = answer<PasswordChange>([&](QObject* context, PasswordStore::ChangeDone done) {
        store.remove(QStringLiteral("mqtt:a@h:1883"), context, std::move(done));
    });
    for (const auto& change : {written, removed}) {
        ASSERT_TRUE(change.has_value());
        EXPECT_FALSE(change->Ok);
        EXPECT_EQ(change->Reason, Texts::PasswordFileManaged.arg(path));
    }
    EXPECT_EQ(readAll(path), QByteArray("secret\n"));
}

TEST(PasswordFileTest, AnAnswerForAContextGoneMeanwhileIsDropped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    writeFile(path, "secret");
    FilePasswordStore store(path);
    bool called = false;
    auto* context = new QObject;
    store.read(QStringLiteral("mqtt:a@h:1883"), context, [&](const PasswordRead&) { called = true; });
    delete context;
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(called);
}

TEST(PasswordStoreTest, TheVariableChoosesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kName);
    const QByteArray saved = qgetenv(kPasswordFileVariable);
    const QString folder = QDir::currentPath();

    qputenv(kPasswordFileVariable, QFile::encodeName(path));
    EXPECT_EQ(makePasswordStore()->passwordFile(), path);
    // A relative name is made absolute, so the messages name the file the program reads.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    qputenv(kPasswordFileVariable, kName.toUtf8());
    EXPECT_EQ(makePasswordStore()->passwordFile(), path);
    // Set but empty is as not set.
    qputenv(kPasswordFileVariable, "");
    EXPECT_FALSE(makePasswordStore()->isFileManaged());
    qunsetenv(kPasswordFileVariable);
    EXPECT_FALSE(makePasswordStore()->isFileManaged());

    QDir::setCurrent(folder);
    if (!saved.isNull())
        qputenv(kPasswordFileVariable, saved);
}

TEST(PasswordStoreTest, AnAccountIsOneLoginAtOneBroker)
{
    const QString account = mqttPasswordAccount(QStringLiteral("Sensor"), QStringLiteral("Broker.LAN"), 8883);
    EXPECT_EQ(account, QStringLiteral("mqtt:Sensor@broker.lan:8883"));
    // The host's case does not matter to the network; the user's may to the broker.
    EXPECT_EQ(account, mqttPasswordAccount(QStringLiteral("Sensor"), QStringLiteral("broker.lan"), 8883));
    EXPECT_NE(account, mqttPasswordAccount(QStringLiteral("sensor"), QStringLiteral("broker.lan"), 8883));
    EXPECT_NE(account, mqttPasswordAccount(QStringLiteral("Sensor"), QStringLiteral("broker.lan"), 1883));
}

// A store that answers only when the test says so, as a keyring that hangs and perhaps wakes up.
class SilentStore : public PasswordStore
{
public:
    void read(const QString& /*account*/, QObject* /*context*/, ReadDone done) override
    {
        Pending = std::move(done);
    }
    void write(const QString&, const QString&, QObject*, ChangeDone) override {}
    void remove(const QString&, QObject*, ChangeDone) override {}
    ReadDone Pending;
};

TEST(PasswordStoreTest, AStoreThatDoesNotAnswerInTimeIsSaidOnceAndItsLateAnswerDropped)
{
    SilentStore store;
    ManualClock clock;
    QObject context;
    std::vector<PasswordRead> said;
    readPasswordWithin(store, QStringLiteral("mqtt:u@h:1883"), &context, clock, kKeyringTimeoutMs,
                       [&](const PasswordRead& r) { said.push_back(r); });
    EXPECT_TRUE(said.empty()) << "nothing before the time is up";
    ASSERT_EQ(clock.Delays, std::vector<int>{kKeyringTimeoutMs});
    clock.fire();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].Result, PasswordRead::Outcome::Failed);
    EXPECT_EQ(said[0].Reason, Texts::PasswordKeyringNoAnswer.arg(kKeyringTimeoutMs / 1000));
    store.Pending({PasswordRead::Outcome::Found, QStringLiteral("late"), {}});
    EXPECT_EQ(said.size(), 1u) << "the late answer is dropped";

    // An answer in time is passed on, and the time limit after it is dropped.
    said.clear();
    readPasswordWithin(store, QStringLiteral("mqtt:u@h:1883"), &context, clock, kKeyringTimeoutMs,
                       [&](const PasswordRead& r) { said.push_back(r); });
    store.Pending({PasswordRead::Outcome::Found, QStringLiteral("kept"), {}});
    clock.fire();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].Password, QStringLiteral("kept"));
}
