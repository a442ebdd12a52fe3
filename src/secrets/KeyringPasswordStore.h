#pragma once

#include "secrets/PasswordStore.h"

// The desktop's keyring (the Secret Service, or the desktop's own wallet) through QtKeychain, every
// entry under one service. Only the keyring's own fallback is used: no plain-text copy is ever kept.
// A keyring that cannot be reached or refuses ends in Failed with a message saying which.
class KeyringPasswordStore : public PasswordStore
{
public:
    explicit KeyringPasswordStore(const QString& service = kKeyringService) : m_service(service) {}

    void read(const QString& account, QObject* context, ReadDone done) override;
    void write(const QString& account, const QString& password, QObject* context, ChangeDone done) override;
    void remove(const QString& account, QObject* context, ChangeDone done) override;

private:
    QString m_service;
};
