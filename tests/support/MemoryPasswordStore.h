#pragma once

// A password store that keeps its entries in memory and answers, as a keyring does, a moment later.
#include "secrets/PasswordStore.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

class MemoryPasswordStore : public PasswordStore
{
public:
    void read(const QString& account, QObject* context, ReadDone done) override
    {
        PasswordRead r;
        if (!FailReason.isEmpty())
            r = {PasswordRead::Outcome::Failed, {}, FailReason};
        else if (const auto it = Entries.constFind(account); it != Entries.constEnd())
            r = {PasswordRead::Outcome::Found, *it, {}};
        later(context, [r, done = std::move(done)] { done(r); });
    }
    void write(const QString& account, const QString& password, QObject* context, ChangeDone done) override
    {
        Entries.insert(account, password);
        later(context, [done = std::move(done)] { done({true, {}}); });
    }
    void remove(const QString& account, QObject* context, ChangeDone done) override
    {
        Entries.remove(account);
        later(context, [done = std::move(done)] { done({true, {}}); });
    }

    QHash<QString, QString> Entries;
    // When set, every read fails with it, as a keyring that cannot be reached.
    QString FailReason;

private:
    static void later(QObject* context, std::function<void()> f)
    {
        QTimer::singleShot(0, context, std::move(f));
    }
};
