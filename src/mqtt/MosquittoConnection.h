#pragma once

#include "mqtt/MqttConnection.h"

#include <memory>

// The link to a broker over libmosquitto. Each attempt runs on a network thread of its own, which
// connects (a name lookup or a TCP connect may block for long), serves the socket and reports through
// queued calls, so neither the caller's thread nor the measuring loop ever waits on the network.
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
