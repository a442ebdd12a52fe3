#pragma once

#include "secrets/PasswordStore.h"

// The password kept in a file, for a computer with no keyring. The file must be a regular file (a
// symbolic link to one will do: the file it names is checked) owned by the user running the program,
// with no access for group or others; anything else is refused with a message and no password, so a
// password others can read never reaches a broker. The whole content is the password, less one line end
// ("\n" or "\r\n") at its end; an empty file is an empty password. A file larger than
// kMaxPasswordFileBytes holds no password a broker takes: it is refused without being read.
PasswordRead readPasswordFile(const QString& path);

// Far beyond any real password, and small enough that reading it costs nothing.
inline constexpr int kMaxPasswordFileBytes = 4096;

// The store of KP36_MQTT_PASSWORD_FILE: the same password for every account, never written.
class FilePasswordStore : public PasswordStore
{
public:
    explicit FilePasswordStore(const QString& path) : m_path(path) {}

    void read(const QString& account, QObject* context, ReadDone done) override;
    void write(const QString& account, const QString& password, QObject* context, ChangeDone done) override;
    void remove(const QString& account, QObject* context, ChangeDone done) override;
    QString passwordFile() const override { return m_path; }

private:
    QString m_path;
};
