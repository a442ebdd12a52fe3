#include "mqtt/PluginMqttConnection.h"

#include "plugin/PublishingPlugin.h"

#include <QMetaObject>

PluginMqttConnection::PluginMqttConnection(QObject* parent, const PublishingPlugin* plugin)
    : MqttConnection(parent), m_plugin(plugin)
{
}

PluginMqttConnection::~PluginMqttConnection() = default;

void PluginMqttConnection::open(const MqttConnectParams& params)
{
    if (!m_link) {
        const PublishingPlugin& plugin = m_plugin ? *m_plugin : PublishingPlugin::get();
        if (!plugin.isLoaded()) {
            // Reported later, as a refusal from the network would be, never inside open().
            QMetaObject::invokeMethod(
                this,
                [this, generation = m_generation, reason = plugin.error] {
                    if (generation == m_generation)
                        emit refused(reason);
                },
                Qt::QueuedConnection);
            return;
        }
        m_link.reset(plugin.newMqttConnection());
        // The plugin holds its own copy of MqttConnection's meta-object, so its signals are found by
        // name: a connection by member pointer would look for this program's copy and find nothing.
        connect(m_link.get(), SIGNAL(connected()), this, SIGNAL(connected()));
        connect(m_link.get(), SIGNAL(connectionLost(QString)), this, SIGNAL(connectionLost(QString)));
        connect(m_link.get(), SIGNAL(refused(QString)), this, SIGNAL(refused(QString)));
        connect(m_link.get(), SIGNAL(messageReceived(QString, QByteArray, bool)), this,
                SIGNAL(messageReceived(QString, QByteArray, bool)));
    }
    m_link->open(params);
}

void PluginMqttConnection::publish(const QString& topic, const QByteArray& payload, int qos, bool retain)
{
    if (m_link)
        m_link->publish(topic, payload, qos, retain);
}

void PluginMqttConnection::subscribe(const QString& topic)
{
    if (m_link)
        m_link->subscribe(topic);
}

void PluginMqttConnection::close()
{
    ++m_generation;
    if (m_link)
        m_link->close();
}
