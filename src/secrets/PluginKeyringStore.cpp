#include "secrets/PluginKeyringStore.h"

#include "plugin/PublishingPlugin.h"

#include <QMetaObject>

#include <utility>

namespace {
// `done` with `result`, later on context's thread as the keyring's answer would come.
template <typename Done, typename Result> void answerLater(QObject* context, Done done, Result result)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), result = std::move(result)] { done(result); },
        Qt::QueuedConnection);
}
} // namespace

PluginKeyringStore::PluginKeyringStore(const QString& service, const PublishingPlugin* plugin)
    : m_service(service), m_plugin(plugin)
{
}

PluginKeyringStore::~PluginKeyringStore() = default;

PasswordStore* PluginKeyringStore::keyring(QString* why)
{
    if (!m_keyring) {
        const PublishingPlugin& plugin = m_plugin ? *m_plugin : PublishingPlugin::get();
        if (!plugin.isLoaded()) {
            *why = plugin.error;
            return nullptr;
        }
        m_keyring.reset(plugin.newKeyringStore(m_service));
    }
    return m_keyring.get();
}

void PluginKeyringStore::read(const QString& account, QObject* context, ReadDone done)
{
    QString why;
    if (PasswordStore* store = keyring(&why))
        store->read(account, context, std::move(done));
    else
        answerLater(context, std::move(done), PasswordRead{PasswordRead::Outcome::Failed, {}, why});
}

void PluginKeyringStore::write(const QString& account, const QString& password, QObject* context,
                               ChangeDone done)
{
    QString why;
    if (PasswordStore* store = keyring(&why))
        store->write(account, password, context, std::move(done));
    else
        answerLater(context, std::move(done), PasswordChange{false, why});
}

void PluginKeyringStore::remove(const QString& account, QObject* context, ChangeDone done)
{
    QString why;
    if (PasswordStore* store = keyring(&why))
        store->remove(account, context, std::move(done));
    else
        answerLater(context, std::move(done), PasswordChange{false, why});
}
