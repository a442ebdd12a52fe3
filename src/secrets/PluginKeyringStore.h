#pragma once

#include "secrets/PasswordStore.h"

#include <memory>

struct PublishingPlugin;

// The desktop's keyring from the publishing plugin (plugin/PublishingPlugin.h), which is loaded at the
// first call: until then the program maps no QtKeychain. A plugin that cannot be loaded makes every call
// end in a failure with the loader's words.
class PluginKeyringStore : public PasswordStore
{
public:
    // `plugin`: the one to use instead of the program's own (PublishingPlugin::get()), for tests.
    explicit PluginKeyringStore(const QString& service = kKeyringService,
                                const PublishingPlugin* plugin = nullptr);
    ~PluginKeyringStore() override;

    void read(const QString& account, QObject* context, ReadDone done) override;
    void write(const QString& account, const QString& password, QObject* context, ChangeDone done) override;
    void remove(const QString& account, QObject* context, ChangeDone done) override;

private:
    // The plugin's keyring, or null with the reason in `why`.
    PasswordStore* keyring(QString* why);

    QString m_service;
    const PublishingPlugin* m_plugin;
    std::unique_ptr<PasswordStore> m_keyring;
};
