#include "plugin/PublishingPlugin.h"

#include "core/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

QString PublishingPlugin::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("libKP36Publishing.so"));
}

PublishingPlugin PublishingPlugin::load(const QString& absolutePath)
{
    PublishingPlugin plugin;
    // Never unloaded: the broker link's network thread may outlive the object that started it by the
    // time a blocked connect takes to end, and it would then run in unmapped code.
    QLibrary library(absolutePath);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        plugin.error = Texts::PluginMissing.arg(absolutePath, library.errorString());
        return plugin;
    }
    plugin.newMqttConnection = reinterpret_cast<NewMqttConnection>(library.resolve(kNewMqttConnectionSymbol));
    plugin.newKeyringStore = reinterpret_cast<NewKeyringStore>(library.resolve(kNewKeyringStoreSymbol));
    plugin.newMetricsServer = reinterpret_cast<NewMetricsServer>(library.resolve(kNewMetricsServerSymbol));
    if (!plugin.newMqttConnection || !plugin.newKeyringStore || !plugin.newMetricsServer) {
        plugin = PublishingPlugin();
        plugin.error = Texts::PluginMissing.arg(absolutePath, library.errorString());
    }
    return plugin;
}

const PublishingPlugin& PublishingPlugin::get()
{
    static const PublishingPlugin plugin = load(defaultPath());
    return plugin;
}
