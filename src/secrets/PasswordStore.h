#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Clock;

// What reading a password came to. Reason is a message for the user when the result is Failed.
struct PasswordRead
{
    enum class Outcome { Found, NotStored, Failed };
    Outcome Result = Outcome::NotStored;
    QString Password;
    QString Reason;
    // Failed because the store did not answer in time: it may answer when asked again.
    bool TimedOut = false;
};

// What storing or removing a password came to; removing one that is not there counts as done.
struct PasswordChange
{
    bool Ok = false;
    QString Reason;
};

// Keeps the MQTT broker's password out of the settings: in the desktop's keyring, or read-only from the
// file KP36_MQTT_PASSWORD_FILE names. Used from the thread that made it, which runs an event loop (the
// user-interface thread). Every call returns at once; `done` is called later on `context`'s thread, never
// inside the call, and not at all once `context` is gone (so a dialog closed meanwhile is not called).
class PasswordStore
{
public:
    using ReadDone = std::function<void(const PasswordRead&)>;
    using ChangeDone = std::function<void(const PasswordChange&)>;

    virtual ~PasswordStore() = default;

    virtual void read(const QString& account, QObject* context, ReadDone done) = 0;
    virtual void write(const QString& account, const QString& password, QObject* context,
                       ChangeDone done) = 0;
    virtual void remove(const QString& account, QObject* context, ChangeDone done) = 0;

    // The file the password comes from, or empty when the keyring keeps it. A file-managed password is
    // the same for every account and is changed only by editing the file: write and remove fail.
    virtual QString passwordFile() const { return {}; }
    bool isFileManaged() const { return !passwordFile().isEmpty(); }
};

// The service every entry of the program's is filed under in the keyring.
inline const QString kKeyringService = QStringLiteral("KP36");
// The environment variable naming the password file used instead of the keyring.
inline constexpr const char* kPasswordFileVariable = "KP36_MQTT_PASSWORD_FILE";
// How long start-up waits for the keyring before going on without the password.
inline constexpr int kKeyringTimeoutMs = 5000;
// How long after a keyring that did not answer in time it is asked again (a desktop's keyring may
// still be starting when the program does).
inline constexpr int kKeyringRetryMs = 30000;

// The keyring entry of a broker's password: "mqtt:<user>@<host>:<port>", the host in lower case, so a
// password belongs to one login at one broker and another broker never gets it.
QString mqttPasswordAccount(const QString& user, const QString& host, int port);

// The file store when KP36_MQTT_PASSWORD_FILE is set and not empty (its path made absolute), otherwise
// the keyring.
std::unique_ptr<PasswordStore> makePasswordStore();

// Reads a password without waiting: `done` is called once on `context`'s thread, with the store's answer or,
// when none has come within timeoutMs as `clock` counts, with the "no answer" failure; whichever comes
// second is dropped. A keyring that hangs then says so instead of keeping its caller waiting for ever.
void readPasswordWithin(PasswordStore& store, const QString& account, QObject* context, Clock& clock,
                        int timeoutMs, PasswordStore::ReadDone done);
