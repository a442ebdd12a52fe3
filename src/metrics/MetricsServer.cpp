#include "metrics/MetricsServer.h"

#include "core/Clock.h"
#include "metrics/Exposition.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace {
const QByteArray kMetricsPath = QByteArrayLiteral("/metrics");

using Status = QHttpServerResponder::StatusCode;

const QByteArray kServiceUnavailable =
    QByteArrayLiteral("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");

// A connection as the server accepts it, watched for what the library does not bound: the size and the
// time of each request.
class GuardedSocket : public QTcpSocket
{
public:
    // `open` counts the connections open; this one counts itself out as soon as it is closed.
    GuardedSocket(Clock& clock, int& open, QObject* parent) : QTcpSocket(parent), m_clock(clock), m_open(open)
    {
        m_closedWatch = connect(this, &QAbstractSocket::stateChanged, this, [this](SocketState s) {
            if (s == UnconnectedState)
                countOut();
        });
        // Read before the library is told of the socket, so this runs before its handler on each arrival.
        setReadBufferSize(MetricsServer::kMaxRequestBytes);
        connect(this, &QTcpSocket::readyRead, this, [this] { arrived(); });
        m_deadline = clock.now().addMSecs(MetricsServer::kRequestDeadlineMs);
    }

    ~GuardedSocket() override
    {
        // The base class closes the socket later, when this part of it is gone.
        disconnect(m_closedWatch);
        countOut();
    }
    GuardedSocket(const GuardedSocket&) = delete;
    GuardedSocket& operator=(const GuardedSocket&) = delete;

    void countIn()
    {
        ++m_open;
        m_counted = true;
    }

    // The library has answered a whole request: the next one has its own size and time.
    void answered()
    {
        m_received = 0;
        m_deadline = m_clock.now().addMSecs(MetricsServer::kRequestDeadlineMs);
    }

    // A request that has not come whole by its deadline is answered 408; an idle connection between
    // requests is closed; one already closed that nobody has taken away goes.
    void sweep(const QDateTime& now)
    {
        if (now < m_deadline)
            return;
        if (state() == ConnectedState && m_received > 0) {
            refuse("408 Request Timeout");
            return;
        }
        abort();
        deleteLater();
    }

private:
    void countOut()
    {
        if (std::exchange(m_counted, false))
            --m_open;
    }

    void arrived()
    {
        m_received += bytesAvailable();
        if (m_checkQueued)
            return;
        m_checkQueued = true;
        // After the library's handler of this arrival.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_checkQueued = false;
                check();
            },
            Qt::QueuedConnection);
    }

    void check()
    {
        // The read buffer is full: the library waits for the rest of a request that cannot come.
        if (state() == ConnectedState && m_received >= MetricsServer::kMaxRequestBytes)
            refuse("431 Request Header Fields Too Large");
    }

    // Answers with `status` alone and closes: the library has no answer of its own for these.
    void refuse(const char* status)
    {
        if (state() == ConnectedState) {
            write(QByteArrayLiteral("HTTP/1.1 ") + status +
                  QByteArrayLiteral("\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
            flush();
        }
        abort();
        deleteLater();
    }

    Clock& m_clock;
    int& m_open;
    QMetaObject::Connection m_closedWatch;
    bool m_counted = false;
    qint64 m_received = 0;
    bool m_checkQueued = false;
    QDateTime m_deadline;
};

// Hands the library guarded sockets, kMaxConnections at most at once: one more is answered 503 and
// closed at once, and no other is accepted until the next sweep.
class BoundedTcpServer : public QTcpServer
{
public:
    BoundedTcpServer(Clock& clock, QObject* parent) : QTcpServer(parent), m_clock(clock) {}
    ~BoundedTcpServer() override
    {
        // Before this object's members go: each socket's end counts itself out.
        qDeleteAll(findChildren<GuardedSocket*>(Qt::FindDirectChildrenOnly));
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new GuardedSocket(m_clock, m_open, this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        if (m_open >= MetricsServer::kMaxConnections) {
            socket->write(kServiceUnavailable);
            socket->flush();
            delete socket;
            // A flood: the rest wait in the kernel's listen queue (and past its end are not let in)
            // until the next sweep, so the program's share of it is bounded whatever its rate.
            pauseAccepting();
            m_paused = true;
            armSweep();
            return;
        }
        socket->countIn();
        addPendingConnection(socket);
        armSweep();
    }

private:
    // One look at every connection's deadline each kSweepMs while any is open: a pending timer for the
    // server, not one for each connection, whatever their rate.
    void armSweep()
    {
        if (std::exchange(m_sweepArmed, true))
            return;
        m_clock.singleShot(kSweepMs, this, [self = QPointer<BoundedTcpServer>(this)] {
            if (self)
                self->sweep();
        });
    }

    void sweep()
    {
        m_sweepArmed = false;
        const QDateTime now = m_clock.now();
        const QList<GuardedSocket*> sockets = findChildren<GuardedSocket*>(Qt::FindDirectChildrenOnly);
        for (GuardedSocket* socket : sockets)
            socket->sweep(now);
        if (std::exchange(m_paused, false))
            resumeAccepting();
        if (!sockets.isEmpty())
            armSweep();
    }

    static constexpr int kSweepMs = 1000;

    Clock& m_clock;
    int m_open = 0;
    bool m_sweepArmed = false;
    bool m_paused = false;
};
} // namespace

MetricsServer::MetricsServer(Clock& clock, Body body, QObject* parent)
    : QAbstractHttpServer(parent), m_clock(clock), m_body(std::move(body))
{
}

MetricsServer::~MetricsServer() = default;

QString MetricsServer::start(const QHostAddress& address, quint16 port)
{
    auto* server = new BoundedTcpServer(m_clock, this);
    if (!server->listen(address, port)) {
        QString reason = server->errorString();
        delete server;
        return reason;
    }
    bind(server);
    return {};
}

quint16 MetricsServer::port() const
{
    const QList<QTcpServer*> all = servers();
    return all.isEmpty() ? 0 : all.first()->serverPort();
}

bool MetricsServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    if (request.url().path().toUtf8() != kMetricsPath)
        responder.write(QByteArrayLiteral("Not found\n"), "text/plain", Status::NotFound);
    else if (request.method() != QHttpServerRequest::Method::Get)
        responder.write(QByteArrayLiteral("Only GET\n"), {{"Content-Type", "text/plain"}, {"Allow", "GET"}},
                        Status::MethodNotAllowed);
    else
        responder.write(m_body(), {{"Content-Type", kExpositionContentType}}, Status::Ok);
    if (auto* guarded = dynamic_cast<GuardedSocket*>(socket))
        guarded->answered();
    return true;
}

void MetricsServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Every request is answered by handleRequest.
    makeResponder(request, socket).write(Status::NotFound);
}
