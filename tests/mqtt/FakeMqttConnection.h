#pragma once

#include "mqtt/MqttConnection.h"

#include <QStringList>

#include <vector>

// Records what a publisher asks of the link, including what it should not have asked (a publish while
// the link is down), and lets a test say when the broker accepts, drops or refuses it. Signals go out
// directly, on the test's thread.
class FakeMqttConnection : public MqttConnection
{
public:
    struct Sent
    {
        QString Topic;
        QByteArray Payload;
        int Qos;
        bool Retain;
    };

    void open(const MqttConnectParams& params) override
    {
        ++Opens;
        LastParams = params;
    }
    void publish(const QString& topic, const QByteArray& payload, int qos, bool retain) override
    {
        Published.push_back({topic, payload, qos, retain});
    }
    void subscribe(const QString& topic) override { Subscribed << topic; }
    void close() override { ++Closes; }

    void accept() { emit connected(); }
    void lose() { emit connectionLost(QStringLiteral("Connection refused")); }
    void refuse(const QString& reason) { emit refused(reason); }
    void deliver(const QString& topic, const QByteArray& payload)
    {
        emit messageReceived(topic, payload, false);
    }

    // "topic=payload" for each publish since the last call, for compact expectations.
    QStringList takeSent()
    {
        QStringList lines;
        for (const Sent& s : Published)
            lines << s.Topic + u'=' + QString::fromUtf8(s.Payload);
        Published.clear();
        return lines;
    }

    std::vector<Sent> Published;
    QStringList Subscribed;
    MqttConnectParams LastParams;
    int Opens = 0;
    int Closes = 0;
};
