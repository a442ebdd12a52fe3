#pragma once

#include "core/MqttSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// What one connection attempt needs; the will is what the broker publishes when the link dies.
struct MqttConnectParams
{
    QString Host;
    int Port = 1883;
    bool TLS = false;
    QString CAFile;
    QString User;
    QString Password;
    QString WillTopic;
    QByteArray WillPayload;
    int KeepAliveS = 30;

    // Where and as whom the settings say to connect; no will.
    static MqttConnectParams from(const MqttSettings& settings, const QString& password)
    {
        MqttConnectParams p;
        p.Host = settings.Host;
        p.Port = settings.Port;
        p.TLS = settings.TLS;
        p.CAFile = settings.CAFile;
        p.User = settings.User;
        p.Password = password;
        return p;
    }
};

// A link to a broker as the publisher sees it. open() starts one attempt and returns at once; it ends in
// connected(), or in connectionLost() or refused() (a login or TLS failure that retrying alone will not
// mend). After connectionLost() or refused() the owner calls close() before the next open(). The
// signals arrive on the object's own thread, whatever thread does the network work.
class MqttConnection : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void open(const MqttConnectParams& params) = 0;
    // Both are dropped unless connected.
    virtual void publish(const QString& topic, const QByteArray& payload, int qos, bool retain) = 0;
    virtual void subscribe(const QString& topic) = 0;
    // Sends what was published before it, ends the link cleanly and returns within a bounded time even
    // when the broker is gone. No signal follows it.
    virtual void close() = 0;

signals:
    void connected();
    // `reason`: what the system or the library said, for a person to read.
    void connectionLost(const QString& reason);
    void refused(const QString& reason);
    void messageReceived(const QString& topic, const QByteArray& payload, bool retained);
};
