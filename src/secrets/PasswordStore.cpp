#include "secrets/PasswordStore.h"

#include "core/Clock.h"
#include "core/Texts.h"
#include "secrets/PasswordFile.h"
#include "secrets/PluginKeyringStore.h"

#include <QFileInfo>

#include <memory>
#include <utility>

QString mqttPasswordAccount(const QString& user, const QString& host, int port)
{
    return QStringLiteral("mqtt:%1@%2:%3").arg(user, host.toLower()).arg(port);
}

std::unique_ptr<PasswordStore> makePasswordStore()
{
    const QString file = qEnvironmentVariable(kPasswordFileVariable);
    if (!file.isEmpty())
        return std::make_unique<FilePasswordStore>(QFileInfo(file).absoluteFilePath());
    return std::make_unique<PluginKeyringStore>();
}

void readPasswordWithin(PasswordStore& store, const QString& account, QObject* context, Clock& clock,
                        int timeoutMs, PasswordStore::ReadDone done)
{
    // Both the answer and the time limit may come; only the first is passed on. Everything runs on the
    // context's thread, so the flag needs no lock.
    auto answered = std::make_shared<bool>(false);
    auto once = [answered, done = std::move(done)](const PasswordRead& r) {
        if (std::exchange(*answered, true))
            return;
        done(r);
    };
    store.read(account, context, once);
    const int seconds = (timeoutMs + 999) / 1000;
    clock.singleShot(timeoutMs, context, [once, seconds] {
        once({PasswordRead::Outcome::Failed, {}, Texts::PasswordKeyringNoAnswer.arg(seconds), true});
    });
}
