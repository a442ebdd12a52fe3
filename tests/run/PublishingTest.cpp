// The program's publishing between the password store and the link: what it does while the keyring is
// late or keeps no password, and what it then says.
#include "FakeMqttConnection.h"
#include "ManualClock.h"
#include "MemoryPasswordStore.h"

#include "core/ProgramState.h"
#include "core/SensorModels.h"
#include "core/Texts.h"
#include "mqtt/MqttPublisher.h"
#include "run/Publishing.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {
// A store that answers only when the test says so, as a keyring that is still starting.
class LateStore : public PasswordStore
{
public:
    void read(const QString& /*account*/, QObject* /*context*/, ReadDone done) override
    {
        Pending.push_back(std::move(done));
    }
    void write(const QString&, const QString&, QObject*, ChangeDone) override {}
    void remove(const QString&, QObject*, ChangeDone) override {}
    std::vector<ReadDone> Pending;
};

class PublishingTest : public testing::Test
{
protected:
    PublishingTest()
    {
        state.Mqtt.Use = true;
        state.Mqtt.Host = QStringLiteral("broker.lan");
        state.Mqtt.User = QStringLiteral("meter");
    }
    // The publishing over a link the test keeps a hand on.
    std::unique_ptr<Publishing> publishingWith(PasswordStore& store)
    {
        auto owned = std::make_unique<FakeMqttConnection>();
        link = owned.get();
        return std::make_unique<Publishing>(state, clock, &store, std::move(owned));
    }

    ProgramState state;
    ManualClock clock;
    FakeMqttConnection* link = nullptr;
};
} // namespace

TEST_F(PublishingTest, AKeyringThatDidNotAnswerInTimeIsAskedAgain)
{
    LateStore store;
    const auto publishing = publishingWith(store);
    publishing->update();
    ASSERT_EQ(store.Pending.size(), 1u);
    // The time is up: said, and nothing is connected without the password.
    ASSERT_TRUE(clock.fire());
    EXPECT_EQ(publishing->problem(), Texts::PasswordKeyringNoAnswer.arg(kKeyringTimeoutMs / 1000) + u' ' +
                                         Texts::PasswordAskedAgain.arg(kKeyringRetryMs / 1000));
    EXPECT_EQ(link->Opens, 0);
    // Its late answer is dropped; it is asked again after the wait, and that answer is taken.
    store.Pending[0]({PasswordRead::Outcome::Found, QStringLiteral("late"), {}});
    EXPECT_EQ(link->Opens, 0);
    EXPECT_EQ(clock.Delays.back(), kKeyringRetryMs);
    ASSERT_TRUE(clock.fire());
    ASSERT_EQ(store.Pending.size(), 2u);
    store.Pending[1]({PasswordRead::Outcome::Found, QStringLiteral("secret"), {}});
    EXPECT_EQ(link->Opens, 1);
    EXPECT_EQ(link->LastParams.Password, QStringLiteral("secret"));
    EXPECT_TRUE(publishing->problem().isEmpty());
    // Its time limit, still pending, changes nothing now.
    clock.fire();
    EXPECT_TRUE(publishing->problem().isEmpty());
    EXPECT_EQ(store.Pending.size(), 2u);
}

TEST_F(PublishingTest, ALoginWithoutAStoredPasswordSaysSoWhenRefused)
{
    MemoryPasswordStore store;
    const auto publishing = publishingWith(store);
    std::vector<QString> refusals;
    QObject::connect(&publishing->publisher(), &MqttPublisher::refused,
                     [&](const QString& reason) { refusals.push_back(reason); });
    publishing->update();
    QCoreApplication::processEvents();
    ASSERT_EQ(link->Opens, 1);
    EXPECT_TRUE(link->LastParams.Password.isEmpty());
    link->refuse(Texts::MqttNotAuthorized);
    const QString said =
        Texts::MqttRefusalWithNote.arg(Texts::MqttNotAuthorized, Texts::MqttNoPasswordStored.arg("meter"));
    ASSERT_EQ(refusals, std::vector<QString>{said});
    EXPECT_EQ(publishing->publisher().stateText(), Texts::MqttRefusedBy.arg("broker.lan:1883", said));
}

// The primary's topics never move: the window showing another sensor publishes the primary's device.
TEST_F(PublishingTest, ThePrimarysDeviceIsPublishedWhicheverSensorTheWindowShows)
{
    state.Mqtt.User.clear();
    state.Sensors.emplace_back();
    const char* roms[] = {"28FF0A1B2C3D4E5F", "10A1B2C3D4E5F6A7"};
    for (std::size_t i = 0; i < 2; ++i) {
        state.Sensors[i].SerialNumber = QString::fromLatin1(roms[i]);
        state.Sensors[i].SensorFound = 1;
        state.Sensors[i].SensorType = modelOfFamily(i == 0 ? 0x28 : 0x10).type;
    }
    state.ShownSensor = 1;
    MemoryPasswordStore store;
    const auto publishing = publishingWith(store);
    publishing->update();
    link->accept();
    QStringList configs;
    for (const FakeMqttConnection::Sent& s : link->Published)
        if (s.Topic.endsWith(QStringLiteral("/config")))
            configs << s.Topic;
    EXPECT_EQ(
        configs,
        (QStringList{QStringLiteral("homeassistant/sensor/kp36_28ff0a1b2c3d4e5f/config"),
                     QStringLiteral("homeassistant/binary_sensor/kp36_28ff0a1b2c3d4e5f_alarm/config")}));
}
