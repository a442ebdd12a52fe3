#pragma once

#include "mqtt/MqttConnection.h"

#include <memory>

struct PublishingPlugin;

// The link to a broker from the publishing plugin (plugin/PublishingPlugin.h), which is loaded at the
// first open(): until then the program maps neither libmosquitto nor TLS. A plugin that cannot be loaded
// makes every open() end in refused() with the loader's words, since trying again will not mend it.
class PluginMqttConnection : public MqttConnection
{
    Q_OBJECT

public:
    // `plugin`: the one to use instead of the program's own (PublishingPlugin::get()), for tests.
    explicit PluginMqttConnection(QObject* parent = nullptr, const PublishingPlugin* plugin = nullptr);
    ~PluginMqttConnection() override;

    void open(const MqttConnectParams& params) override;
    void publish(const QString& topic, const QByteArray& payload, int qos, bool retain) override;
    void subscribe(const QString& topic) override;
    void close() override;

private:
    const PublishingPlugin* m_plugin;
    // The plugin's own link, made at the first open() that finds the plugin.
    std::unique_ptr<MqttConnection> m_link;
    // Bumped by close(), so a refusal queued before it is not reported after it.
    int m_generation = 0;
};
