#pragma once

#include "metrics/MetricsEndpoint.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <functional>

class Clock;

// The /metrics endpoint on Qt HTTP Server, on the thread it lives on (the program's event loop): GET
// /metrics answers the text `body` gives at that moment; any other path is 404, any other method 405.
// What Qt HTTP Server 6.4 leaves unbounded is bounded around it: at most kMaxConnections at once (one
// more is answered 503 and closed, and the next ones wait in the kernel's listen queue for a second,
// so a flood costs the program a bounded share of its time), at most kMaxRequestBytes read per request (a
// larger one is answered 431 and closed), each request whole within kRequestDeadlineMs of the connection or
// of the previous answer (else 408 and closed, within a second of the deadline; an idle kept-alive connection
// is closed without a word). A request the library cannot parse it closes itself, without a status.
class MetricsServer : public QAbstractHttpServer, public MetricsEndpoint
{
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 8;
    static constexpr qint64 kMaxRequestBytes = qint64{8} * 1024;
    static constexpr int kRequestDeadlineMs = 10'000;

    // `clock` times the deadlines: its now(), looked at once a second while a connection is open.
    MetricsServer(Clock& clock, Body body, QObject* parent = nullptr);
    ~MetricsServer() override;

    // Listens on `address`:`port` (0: a free one); empty when it does, else why not.
    QString start(const QHostAddress& address, quint16 port) override;
    // The port listened on, 0 when none.
    quint16 port() const override;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Clock& m_clock;
    Body m_body;
};
