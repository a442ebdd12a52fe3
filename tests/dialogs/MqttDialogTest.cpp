// The publishing dialog: what it shows and stores, the password it hands on, and its check against a
// broker of the test's own.
#include "ManualClock.h"
#include "MemoryPasswordStore.h"
#include "TestBroker.h"
#include "WaitFor.h"

#include "core/ProgramState.h"
#include "core/Texts.h"
#include "dialogs/MqttDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Callers use the pointer at once, so the name of a missing widget is reported here first.
template <class W> W* field(MqttDialog& d, const char* name)
{
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Key clicks go through the widget's own input handling, as a user's typing does; setText would
// skip the textEdited signal.
void retype(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

class MqttDialogTest : public testing::Test
{
protected:
    MqttDialogTest()
    {
        state.Mqtt.Use = true;
        state.Mqtt.Host = QStringLiteral("broker.lan");
        state.Mqtt.User = QStringLiteral("meter");
        state.Mqtt.BaseTopic = QStringLiteral("kp36/lab");
        passwords.Entries.insert(mqttPasswordAccount("meter", "broker.lan", 1883), QStringLiteral("kept"));
    }

    // Presses "Проверить" and waits for what it says.
    QString check(MqttDialog& dialog)
    {
        // The spy has to exist before the click, or an answer given during the click itself would
        // be missed.
        QSignalSpy said(&dialog, &MqttDialog::checked);
        QTest::mouseClick(field<QPushButton>(dialog, "checkButton"), Qt::LeftButton);
        waitFor([&] { return !said.isEmpty(); }, 15000);
        // If no answer came in time the empty text is returned, and the caller's comparison fails
        // instead of the test hanging.
        return said.isEmpty() ? QString() : said.first().first().toString();
    }

    ProgramState state;
    MemoryPasswordStore passwords;
    ManualClock clock; // the check's time limit stays out of the way
};
} // namespace

TEST_F(MqttDialogTest, ShowsTheSettingsStoresThemOnOkAndHandsOnATypedPassword)
{
    MqttDialog dialog(state, passwords, clock);
    EXPECT_EQ(dialog.windowTitle(), Texts::MqttDialogTitle);
    EXPECT_TRUE(field<QCheckBox>(dialog, "useCheckBox")->isChecked());
    EXPECT_EQ(field<QLineEdit>(dialog, "hostEdit")->text(), "broker.lan");
    EXPECT_EQ(field<QSpinBox>(dialog, "portSpinBox")->value(), 1883);
    // The password kept is never shown; the field says there is one.
    QLineEdit* password = field<QLineEdit>(dialog, "passwordEdit");
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_TRUE(waitFor([&] { return password->placeholderText() == Texts::MqttPasswordStored; }));

    // TLS moves the port between the usual two, and leaves a port of the user's own alone.
    QCheckBox* tls = field<QCheckBox>(dialog, "tlsCheckBox");
    QSpinBox* port = field<QSpinBox>(dialog, "portSpinBox");
    tls->click();
    EXPECT_EQ(port->value(), 8883);
    tls->click();
    EXPECT_EQ(port->value(), 1883);
    port->setValue(1999);
    tls->click();
    EXPECT_EQ(port->value(), 1999);

    // A topic a broker would refuse keeps the dialog open, saying why, and stores nothing.
    retype(field<QLineEdit>(dialog, "baseTopicEdit"), "kp36/+/lab");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(field<QLabel>(dialog, "checkResultLabel")->text().contains("kp36/+/lab"));
    EXPECT_EQ(state.Mqtt.BaseTopic, "kp36/lab");

    retype(field<QLineEdit>(dialog, "baseTopicEdit"), "home/kp36");
    // So does a birth topic with a wildcard.
    QLineEdit* birth = field<QLineEdit>(dialog, "birthTopicEdit");
    EXPECT_EQ(birth->text(), "homeassistant/status");
    retype(birth, "homeassistant/#");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(field<QLabel>(dialog, "checkResultLabel")->text().contains("homeassistant/#"));
    retype(birth, " hass/status ");
    EXPECT_FALSE(dialog.typedPassword()) << "nothing typed: the kept password stays";
    QTest::keyClicks(password, "new secret");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.Mqtt.BaseTopic, "home/kp36");
    EXPECT_EQ(state.Mqtt.BirthTopic, "hass/status");
    EXPECT_EQ(state.Mqtt.Port, 1999);
    EXPECT_TRUE(state.Mqtt.TLS);
    EXPECT_EQ(dialog.typedPassword(), QStringLiteral("new secret"));
}

TEST_F(MqttDialogTest, AKeyringsMessageIsShownWholeInBothLanguages)
{
    // The keyring's own words are long (D-Bus names and all); the field's placeholder used to cut them.
    passwords.FailReason = Texts::PasswordKeyringFailed.arg(QStringLiteral(
        "No such interface “org.freedesktop.Secret.Service” on object at path /org/freedesktop/secrets"));
    MqttDialog dialog(state, passwords, clock);
    dialog.show();
    QLabel* note = field<QLabel>(dialog, "passwordNoteLabel");
    ASSERT_TRUE(waitFor([&] { return note->isVisible(); }));
    EXPECT_EQ(note->text(), passwords.FailReason);
    EXPECT_TRUE(field<QLineEdit>(dialog, "passwordEdit")->placeholderText().isEmpty());
    // Wrapped within the dialog, every line of it given room.
    dialog.layout()->activate();
    EXPECT_TRUE(note->wordWrap());
    EXPECT_LE(note->geometry().right(), dialog.width());
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
}

TEST_F(MqttDialogTest, CancelStoresNothing)
{
    const MqttSettings before = state.Mqtt;
    MqttDialog dialog(state, passwords, clock);
    retype(field<QLineEdit>(dialog, "hostEdit"), "elsewhere");
    // The fixture starts with publishing on, so this click makes the box differ from the setting,
    // just as the host now does.
    field<QCheckBox>(dialog, "useCheckBox")->click();
    dialog.reject();
    EXPECT_TRUE(state.Mqtt == before);
}

TEST_F(MqttDialogTest, CheckSaysWhatTheBrokerOrTheSystemSaid)
{
    if (!QFileInfo::exists(kMosquitto) || !QFileInfo::exists(kMosquittoPasswd))
        GTEST_SKIP() << "the broker is not installed (Debian package mosquitto)";
    QTemporaryDir dir;
    const QString passwordFile = dir.filePath("passwd");
    ASSERT_EQ(runProgram(kMosquittoPasswd, {"-b", "-c", passwordFile, "meter", "right"}), 0);
    if (::geteuid() != 0)
        QFile::setPermissions(passwordFile, QFile::ReadOwner | QFile::WriteOwner);
    Broker open;
    Broker guarded(passwordFile);
    ASSERT_TRUE(open.start());
    ASSERT_TRUE(guarded.start());
    const int nobody = freePort();

    MqttDialog dialog(state, passwords, clock);
    QLineEdit* host = field<QLineEdit>(dialog, "hostEdit");
    QSpinBox* port = field<QSpinBox>(dialog, "portSpinBox");
    QLineEdit* user = field<QLineEdit>(dialog, "userEdit");
    retype(host, "127.0.0.1");
    passwords.Entries.insert(mqttPasswordAccount("meter", "127.0.0.1", guarded.port()),
                             QStringLiteral("right"));

    const QString at = QStringLiteral("127.0.0.1:%1");
    user->clear();
    port->setValue(open.port());
    EXPECT_EQ(check(dialog), Texts::MqttCheckConnected.arg(at.arg(open.port())));

    // The kept password for this login, then a wrong one typed in.
    retype(user, "meter");
    port->setValue(guarded.port());
    EXPECT_EQ(check(dialog), Texts::MqttCheckConnected.arg(at.arg(guarded.port())));
    // A user with no password kept: the login is tried without one, and the refusal says so.
    retype(user, "visitor");
    const QString noPassword = check(dialog);
    const QString note = Texts::MqttNoPasswordStored.arg("visitor");
    auto failedWith = [&](const QString& reason) {
        return Texts::MqttCheckFailed.arg(at.arg(guarded.port()),
                                          Texts::MqttRefusalWithNote.arg(reason, note));
    };
    EXPECT_TRUE(noPassword == failedWith(Texts::MqttBadLogin) ||
                noPassword == failedWith(Texts::MqttNotAuthorized))
        << noPassword.toStdString();

    retype(user, "meter");
    QTest::keyClicks(field<QLineEdit>(dialog, "passwordEdit"), "wrong");
    const QString refused = check(dialog);
    EXPECT_TRUE(refused == Texts::MqttCheckFailed.arg(at.arg(guarded.port()), Texts::MqttBadLogin) ||
                refused == Texts::MqttCheckFailed.arg(at.arg(guarded.port()), Texts::MqttNotAuthorized))
        << refused.toStdString();

    // Nobody listening: the system's reason.
    port->setValue(nobody);
    const QString nothing = check(dialog);
    EXPECT_TRUE(nothing.startsWith(Texts::MqttCheckFailed.arg(at.arg(nobody), QString())))
        << nothing.toStdString();
    EXPECT_GT(nothing.size(), Texts::MqttCheckFailed.arg(at.arg(nobody), QString()).size());
}
