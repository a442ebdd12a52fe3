// The makers of libKP36Publishing.so, which the program binds by name (plugin/PublishingPlugin.h). Every
// other symbol of the plugin stays inside it.
#include "metrics/MetricsServer.h"
#include "mqtt/MosquittoConnection.h"
#include "secrets/KeyringPasswordStore.h"

#include <utility>

#define KP36_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

KP36_PLUGIN_EXPORT MqttConnection* kp36NewMqttConnection()
{
    return new MosquittoConnection;
}

KP36_PLUGIN_EXPORT PasswordStore* kp36NewKeyringStore(const QString& service)
{
    return new KeyringPasswordStore(service);
}

KP36_PLUGIN_EXPORT MetricsEndpoint* kp36NewMetricsServer(Clock& clock, MetricsEndpoint::Body body)
{
    return new MetricsServer(clock, std::move(body));
}
