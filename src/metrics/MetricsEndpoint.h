#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <functional>

class Clock;

// The /metrics endpoint as the program sees it. It lives in the publishing plugin with Qt HTTP Server, so
// a run with the export off maps neither (metrics/MetricsServer.h is the one there is).
class MetricsEndpoint
{
public:
    using Body = std::function<QByteArray()>;

    virtual ~MetricsEndpoint() = default;
    // Listens on `address`:`port` (0: a free one); empty when it does, else why not.
    virtual QString start(const QHostAddress& address, quint16 port) = 0;
    // The port listened on, 0 when none.
    virtual quint16 port() const = 0;
};
