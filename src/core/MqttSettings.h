#pragma once

#include <QString>

// Where and how the readings are published. The password is kept apart (in the keyring), never here.
struct MqttSettings
{
    static constexpr int kPlainPort = 1883;
    static constexpr int kTlsPort = 8883;
    static constexpr int kMaxTcpPort = 65535;
    static constexpr char kDefaultDiscoveryPrefix[] = "homeassistant";
    // Where the home automation server says it has (re)started; a setting of its own there, apart
    // from the discovery prefix.
    static constexpr char kDefaultBirthTopic[] = "homeassistant/status";

    bool Use = false;
    QString Host;
    int Port = kPlainPort;
    bool TLS = false;
    // Certificate authority file for TLS; empty means the system's store.
    QString CAFile;
    QString User;
    QString BaseTopic = defaultBaseTopic();
    QString DiscoveryPrefix = QString::fromLatin1(kDefaultDiscoveryPrefix);
    QString BirthTopic = QString::fromLatin1(kDefaultBirthTopic);

    // "host:port", for a person to read.
    QString address() const { return QStringLiteral("%1:%2").arg(Host).arg(Port); }
    // The port a broker listens on for this choice of TLS.
    static int defaultPort(bool tls) { return tls ? kTlsPort : kPlainPort; }
    // "kp36/<host name>", the host name with every character outside [A-Za-z0-9_-] made '_', so it is
    // one topic level without wildcards.
    static QString defaultBaseTopic(const QString& hostName);
    static QString defaultBaseTopic();
    // A topic a message may be published under: not empty, no empty level, no wildcard ('+', '#') and
    // no NUL character.
    static bool isPublishableTopic(const QString& topic);

    bool operator==(const MqttSettings&) const = default;
};
