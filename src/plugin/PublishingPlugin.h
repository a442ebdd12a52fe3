#pragma once

#include <QString>

#include "metrics/MetricsEndpoint.h"

class Clock;
class MqttConnection;
class PasswordStore;

// What the program needs only when it publishes, kept out of its start-up: the link to a broker
// (libmosquitto, which brings TLS with it), the keyring that keeps the broker's password (QtKeychain) and
// the Prometheus endpoint (Qt HTTP Server).
// Both live in libKP36Publishing.so beside the program, loaded at the first call of get() and kept for
// the rest of the run. A run with publishing off never loads it.
struct PublishingPlugin
{
    // The plugin's two makers; each returns a new object the caller owns.
    using NewMqttConnection = MqttConnection* (*)();
    using NewKeyringStore = PasswordStore* (*)(const QString& service);
    using NewMetricsServer = MetricsEndpoint* (*)(Clock& clock, MetricsEndpoint::Body body);

    NewMqttConnection newMqttConnection = nullptr;
    NewKeyringStore newKeyringStore = nullptr;
    NewMetricsServer newMetricsServer = nullptr;
    // Why the plugin could not be had, for a person to read; empty when both makers are there.
    QString error;

    bool isLoaded() const { return error.isEmpty(); }

    // The plugin beside the program, loaded once; from the user-interface thread.
    static const PublishingPlugin& get();
    // The plugin at `absolutePath`, loaded now (for tests of a missing or broken plugin).
    static PublishingPlugin load(const QString& absolutePath);
    static QString defaultPath();
};

// The names of the makers the plugin exports.
inline constexpr const char* kNewMqttConnectionSymbol = "kp36NewMqttConnection";
inline constexpr const char* kNewKeyringStoreSymbol = "kp36NewKeyringStore";
inline constexpr const char* kNewMetricsServerSymbol = "kp36NewMetricsServer";
