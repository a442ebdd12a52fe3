#pragma once

#include "mqtt/MqttConnection.h"

#include <memory>

// The link to a broker over libmosquitto. Each attempt runs on a network thread of its own, which
// connects (a name lookup or a TCP connect may block for long), serves the socket and reports through
// queued calls, so neither the caller's thread nor the measuring loop ever waits on the network. It speaks
// MQTT 5 and tells the broker the largest packet it takes, so what others publish cannot make it grow; a
// broker of MQTT 3.1.1 only is spoken to in that protocol, and a larger message is dropped on arrival.
class MosquittoConnection : public MqttConnection
{
    Q_OBJECT

public:
    // close() returns within this time even when the broker is gone; a network thread still blocked
    // in a connect is then left to end by itself.
    static constexpr int kCloseBoundMs = 2000;

    explicit MosquittoConnection(QObject* parent = nullptr);
    ~MosquittoConnection() override;

    void open(const MqttConnectParams& params) override;
    void publish(const QString& topic, const QByteArray& payload, int qos, bool retain) override;
    void subscribe(const QString& topic) override;
    void close() override;

    struct Link;

private:
    // Emits what the current attempt's network thread has reported.
    Q_INVOKABLE void takeEvents();

    std::shared_ptr<Link> m_link;
};
