#pragma once

#include <QString>

// Where and how the readings are published. The password is kept apart (in the keyring), never here.
struct MqttSettings
{
    static constexpr int kPlainPort = 1883;
    static constexpr int kTlsPort = 8883;

    bool Use = false;
    QString Host;
    int Port = kPlainPort;
    bool TLS = false;
    // Certificate authority file for TLS; empty means the system's store.
    QString CAFile;
    QString User;
    QString BaseTopic = defaultBaseTopic();
    QString DiscoveryPrefix = QStringLiteral("homeassistant");

    // The port a broker listens on for this choice of TLS.
    static int defaultPort(bool tls) { return tls ? kTlsPort : kPlainPort; }
    // "kp36/<host name>", the host name with every character outside [A-Za-z0-9_-] made '_', so it is
    // one topic level without wildcards.
    static QString defaultBaseTopic(const QString& hostName);
    static QString defaultBaseTopic();

    bool operator==(const MqttSettings&) const = default;
};
