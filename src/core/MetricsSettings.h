#pragma once

#include <QString>

// The export of the latest readings for Prometheus: an HTTP endpoint serving /metrics and, when a path
// is given, the same text written to a file for node_exporter's textfile collector.
struct MetricsSettings
{
    static constexpr int kDefaultPort = 9036;
    static constexpr int kMaxTcpPort = 65535;
    static constexpr char kDefaultAddress[] = "127.0.0.1";

    bool Use = false;
    QString Address = QString::fromLatin1(kDefaultAddress);
    int Port = kDefaultPort;
    // The .prom file written every cycle; empty for none.
    QString TextFile;

    bool operator==(const MetricsSettings&) const = default;
};
