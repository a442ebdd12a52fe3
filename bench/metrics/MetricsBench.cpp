// What a scrape costs: the text for 23 sensors, and a whole request and answer over the loopback.
#include "core/Clock.h"
#include "metrics/Exposition.h"
#include "metrics/MetricsServer.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

namespace {
constexpr int kSensors = 23;

class StillClock : public Clock
{
public:
    void sleepMs(int /*ms*/) override {}
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 15), QTime(9, 5, 3), Qt::UTC); }
};

std::vector<SensorSample> sensors()
{
    const StillClock clock;
    std::vector<SensorSample> all;
    all.reserve(kSensors);
    for (int i = 0; i < kSensors; ++i)
        all.push_back({QStringLiteral("28FF4C8B311704%1").arg(i, 2, 16, QLatin1Char('0')).toUpper(),
                       QStringLiteral("Датчик \"%1\"").arg(i), i % 5 != 0, 20.0 + i / 16.0,
                       i % 5 != 0 ? std::optional<bool>(i % 7 == 0) : std::nullopt,
                       clock.now().addMSecs(qint64{-100} * i)});
    return all;
}

void BM_Exposition(benchmark::State& state)
{
    const std::vector<SensorSample> all = sensors();
    const StillClock clock;
    for (auto _ : state)
        benchmark::DoNotOptimize(exposition(all, QStringLiteral("5.10.2.116"), clock.now()));
}
BENCHMARK(BM_Exposition);

// One GET /metrics and its whole answer on a kept-alive connection, client and server on this thread.
void BM_Scrape(benchmark::State& state)
{
    StillClock clock;
    const std::vector<SensorSample> all = sensors();
    MetricsServer server(clock, [&] { return exposition(all, QStringLiteral("5.10.2.116"), clock.now()); });
    if (!server.start(QHostAddress::LocalHost, 0).isEmpty()) {
        state.SkipWithError("cannot listen");
        return;
    }
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.port());
    while (client.state() != QAbstractSocket::ConnectedState)
        QCoreApplication::processEvents();
    const QByteArray request = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/plain\r\n\r\n";
    const QByteArray expected = exposition(all, QStringLiteral("5.10.2.116"), clock.now());
    for (auto _ : state) {
        client.write(request);
        QByteArray got;
        while (!got.endsWith(expected)) {
            QCoreApplication::processEvents();
            got += client.readAll();
        }
    }
    state.counters["bytes"] = static_cast<double>(expected.size());
}
BENCHMARK(BM_Scrape)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
