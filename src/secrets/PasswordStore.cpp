#include "secrets/PasswordStore.h"

#include "core/Clock.h"
#include "core/Texts.h"
#include "secrets/KeyringPasswordStore.h"
#include "secrets/PasswordFile.h"

#include <QEventLoop>
#include <QFileInfo>

#include <optional>

QString mqttPasswordAccount(const QString& user, const QString& host, int port)
{
    return QStringLiteral("mqtt:%1@%2:%3").arg(user, host.toLower()).arg(port);
}

std::unique_ptr<PasswordStore> makePasswordStore()
{
    const QString file = qEnvironmentVariable(kPasswordFileVariable);
    if (!file.isEmpty())
        return std::make_unique<FilePasswordStore>(QFileInfo(file).absoluteFilePath());
    return std::make_unique<KeyringPasswordStore>();
}

PasswordRead readPasswordNow(PasswordStore& store, const QString& account, Clock& clock, int timeoutMs)
{
    // The loop is the context of both the answer and the timeout: whichever comes second finds the loop
    // gone and is dropped.
    QEventLoop loop;
    std::optional<PasswordRead> result;
    store.read(account, &loop, [&](const PasswordRead& answer) {
        result = answer;
        loop.quit();
    });
    clock.singleShot(timeoutMs, &loop, [&loop] { loop.quit(); });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (result)
        return *result;
    const int seconds = (timeoutMs + 999) / 1000;
    return {PasswordRead::Outcome::Failed, {}, Texts::PasswordKeyringNoAnswer.arg(seconds)};
}
