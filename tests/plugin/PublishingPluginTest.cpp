// What the program maps for publishing, and when: nothing of it while publishing is off, the plugin with
// the broker's and the keyring's libraries once it is switched on; and a plugin that cannot be loaded is
// a message from the link and from the keyring alike.
#include "ManualClock.h"
#include "WaitFor.h"

#include "core/ProgramState.h"
#include "core/Texts.h"
#include "mqtt/PluginMqttConnection.h"
#include "plugin/PublishingPlugin.h"
#include "run/Publishing.h"
#include "secrets/PasswordStore.h"
#include "secrets/PluginKeyringStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
// The libraries publishing brings, as they appear in /proc/self/maps.
const std::vector<QByteArray> kPublishingLibraries = {"/libKP36Publishing.so", "/libmosquitto.so",
                                                      "/libqt6keychain.so", "/libssl.so"};

QByteArray mapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

std::vector<QByteArray> publishingLibrariesMapped()
{
    const QByteArray maps = mapped();
    std::vector<QByteArray> found;
    for (const QByteArray& library : kPublishingLibraries)
        if (maps.contains(library))
            found.push_back(library);
    return found;
}
} // namespace

// One case, since a library once loaded stays: the program's composition with publishing off, then on.
TEST(PublishingPluginTest, IsMappedOnlyOncePublishingIsSwitchedOn)
{
    ASSERT_FALSE(mapped().isEmpty());
    qunsetenv(kPasswordFileVariable);
    ProgramState state;
    state.Mqtt.Use = false;
    state.Mqtt.Host = QStringLiteral("127.0.0.1");
    // Nothing listens on port 1 of this machine: the attempt fails at once, which is all this needs.
    state.Mqtt.Port = 1;
    ManualClock clock;
    const std::unique_ptr<PasswordStore> passwords = makePasswordStore();
    Publishing publishing(state, clock, passwords.get(), std::make_unique<PluginMqttConnection>());
    publishing.update();
    QCoreApplication::processEvents();
    EXPECT_EQ(publishingLibrariesMapped(), std::vector<QByteArray>{});

    state.Mqtt.Use = true;
    publishing.update();
    EXPECT_EQ(publishingLibrariesMapped(), kPublishingLibraries);
    EXPECT_TRUE(PublishingPlugin::get().isLoaded()) << PublishingPlugin::get().error.toStdString();
    publishing.stop();
}

// A plugin that is not there, a library that is not the plugin, a file that is no library.
TEST(PublishingPluginTest, OneThatCannotBeLoadedIsSaidByTheLinkAndTheKeyring)
{
    QTemporaryDir dir;
    const QString notALibrary = dir.filePath(QStringLiteral("libKP36Publishing.so"));
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library\n");
    file.close();
    const QString absent = dir.filePath(QStringLiteral("absent/libKP36Publishing.so"));

    for (const QString& path : {absent, QStringLiteral(KP36_KERNEL), notALibrary}) {
        SCOPED_TRACE(path.toStdString());
        const PublishingPlugin plugin = PublishingPlugin::load(path);
        ASSERT_FALSE(plugin.isLoaded());
        EXPECT_EQ(plugin.newMqttConnection, nullptr);
        EXPECT_EQ(plugin.newKeyringStore, nullptr);
        EXPECT_TRUE(plugin.error.startsWith(Texts::PluginMissing.arg(path, QString())))
            << plugin.error.toStdString();

        // The link refuses, later and once, as a broker would; a close before that silences it.
        PluginMqttConnection link(nullptr, &plugin);
        std::vector<QString> refusals;
        QObject::connect(&link, &MqttConnection::refused,
                         [&](const QString& why) { refusals.push_back(why); });
        QObject::connect(&link, &MqttConnection::connected, [] { ADD_FAILURE() << "connected"; });
        link.open({});
        EXPECT_TRUE(refusals.empty()) << "said inside open()";
        ASSERT_TRUE(waitFor([&] { return !refusals.empty(); }));
        EXPECT_EQ(refusals, std::vector<QString>{plugin.error});
        link.open({});
        link.close();
        QCoreApplication::processEvents();
        EXPECT_EQ(refusals.size(), 1U);

        // The keyring fails every call with the same words, later, not inside the call.
        PluginKeyringStore keyring(kKeyringService, &plugin);
        QObject context;
        std::optional<PasswordRead> read;
        std::vector<PasswordChange> changes;
        keyring.read(QStringLiteral("mqtt:u@h:1883"), &context, [&](const PasswordRead& r) { read = r; });
        keyring.write(QStringLiteral("mqtt:u@h:1883"), QStringLiteral("secret"), &context,
                      [&](const PasswordChange& c) { changes.push_back(c); });
        keyring.remove(QStringLiteral("mqtt:u@h:1883"), &context,
                       [&](const PasswordChange& c) { changes.push_back(c); });
        EXPECT_FALSE(read.has_value());
        ASSERT_TRUE(waitFor([&] { return read.has_value() && changes.size() == 2; }));
        EXPECT_EQ(read->Result, PasswordRead::Outcome::Failed);
        EXPECT_EQ(read->Reason, plugin.error);
        for (const PasswordChange& change : changes) {
            EXPECT_FALSE(change.Ok);
            EXPECT_EQ(change.Reason, plugin.error);
        }
    }
}
