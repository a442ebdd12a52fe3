// The real endpoint on 127.0.0.1, scraped by curl: /metrics as the format says (promtool agrees, when
// the prometheus package is there), other paths 404, other methods 405, a request the library cannot
// parse 400, huge headers 431, and a flood of idle connections held off by the limit and the deadline.
#include "metrics/MetricsServer.h"
#include "metrics/MetricsExport.h"

#include "ManualClock.h"
#include "TestBroker.h"
#include "WaitFor.h"

#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
const QString kCurl = QStringLiteral("/usr/bin/curl");
const QString kPromtool = QStringLiteral("/usr/bin/promtool");
const QByteArray kBody = QByteArrayLiteral("# HELP kp36_sensor_up Up.\n# TYPE kp36_sensor_up gauge\n"
                                           "kp36_sensor_up{sensor=\"28A\",name=\"a\"} 1\n");

// The test's time: it moves when the test says, and the delays run when the test says.
class SteppedClock : public ManualClock
{
public:
    QDateTime now() const override { return m_now; }
    void advanceMs(int ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now = ManualClock::now();
};

struct Answer
{
    int status = 0;
    QByteArray headers;
    QByteArray body;
};

// Runs curl against the server while the event loop serves it.
class Curl
{
public:
    explicit Curl(const QStringList& args)
    {
        m_process.start(kCurl, QStringList{"-s", "-S", "-i", "--max-time", "20"} + args);
    }
    bool finished() const { return m_process.state() == QProcess::NotRunning; }
    Answer answer()
    {
        EXPECT_TRUE(waitFor([this] { return finished(); }, 25000));
        const QByteArray out = m_process.readAllStandardOutput();
        Answer a;
        const qsizetype end = out.indexOf("\r\n\r\n");
        a.headers = out.left(end);
        a.body = end < 0 ? QByteArray() : out.mid(end + 4);
        const QList<QByteArray> statusLine = a.headers.split(' ');
        a.status = statusLine.size() > 1 ? statusLine[1].toInt() : 0;
        return a;
    }

private:
    QProcess m_process;
};

class MetricsServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kCurl))
            GTEST_SKIP() << "curl is not installed";
        ASSERT_EQ(server.start(QHostAddress::LocalHost, 0), QString());
        url = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    }

    Answer get(const QString& path, QStringList more = {}) { return Curl(more << url + path).answer(); }

    // A raw connection that sends `bytes` and reads what comes back until the server closes.
    QByteArray raw(const QByteArray& bytes)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        EXPECT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(bytes);
        QByteArray got;
        EXPECT_TRUE(waitFor([&] {
            got += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }));
        return got + socket.readAll();
    }

    SteppedClock clock;
    int scrapes = 0;
    MetricsServer server{clock, [this] {
                             ++scrapes;
                             return kBody;
                         }};
    QString url;
};

TEST_F(MetricsServerTest, ServesTheExpositionOnGetMetrics)
{
    const Answer a = get(QStringLiteral("/metrics"));
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.headers.contains("Content-Type: text/plain; version=0.0.4; charset=utf-8"))
        << a.headers.data();
    EXPECT_EQ(a.body, kBody);
    // Twice on one kept-alive connection, each answered afresh.
    const Answer twice = Curl({url + "/metrics", url + "/metrics"}).answer();
    EXPECT_EQ(twice.status, 200);
    EXPECT_EQ(scrapes, 3);
}

TEST_F(MetricsServerTest, AnswersWhatItDoesNotServeWithItsStatus)
{
    EXPECT_EQ(get(QStringLiteral("/")).status, 404);
    EXPECT_EQ(get(QStringLiteral("/metrics/x")).status, 404);
    EXPECT_EQ(get(QStringLiteral("/metricsx")).status, 404);
    const Answer post = get(QStringLiteral("/metrics"), {"-X", "POST", "-d", "x=1"});
    EXPECT_EQ(post.status, 405);
    EXPECT_TRUE(post.headers.contains("Allow: GET")) << post.headers.data();
    EXPECT_EQ(get(QStringLiteral("/metrics"), {"-X", "DELETE"}).status, 405);
    EXPECT_EQ(scrapes, 0);
    // Still serving.
    EXPECT_EQ(get(QStringLiteral("/metrics")).status, 200);
}

TEST_F(MetricsServerTest, RefusesWhatItCannotReadAndClosesTheConnection)
{
    // The library closes what it cannot parse, answering nothing.
    for (const char* bad : {"\x01\x02\x03\r\n\r\n", "GET /me trics HTTP/1.1\r\n\r\n"})
        EXPECT_EQ(raw(bad), QByteArray()) << bad;
    const QByteArray huge(2 * MetricsServer::kMaxRequestBytes, 'x');
    EXPECT_EQ(get(QStringLiteral("/metrics"), {"-H", "X-Big: " + QString::fromLatin1(huge)}).status, 431);
    EXPECT_EQ(scrapes, 0);
    EXPECT_EQ(get(QStringLiteral("/metrics")).status, 200);
}

TEST_F(MetricsServerTest, AFloodOfConnectionsIsRefusedAndIdleOnesEndAtTheDeadline)
{
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < MetricsServer::kMaxConnections; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, server.port());
        idle.back()->write("GET /metr"); // half a request, and then nothing
    }
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(idle.begin(), idle.end(),
                           [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
    }));
    // One more while the limit stands is refused, and the next waits in the kernel's queue for the
    // next look at the deadlines, which lets it in to be refused again.
    EXPECT_EQ(get(QStringLiteral("/metrics")).status, 503);
    Curl waiting({url + "/metrics"});
    waitFor([] { return false; }, 200);
    EXPECT_FALSE(waiting.finished());
    clock.fire();
    EXPECT_EQ(waiting.answer().status, 503);
    EXPECT_EQ(scrapes, 0);
    // Short of the deadline nothing happens; past it the idle ones are told 408 and closed, and a
    // scrape gets through.
    clock.advanceMs(MetricsServer::kRequestDeadlineMs - 1);
    clock.fire();
    EXPECT_EQ(get(QStringLiteral("/metrics")).status, 503);
    clock.advanceMs(1);
    clock.fire();
    int timedOut = 0;
    for (const auto& s : idle) {
        QByteArray got;
        EXPECT_TRUE(waitFor([&] {
            got += s->readAll();
            return s->state() == QAbstractSocket::UnconnectedState;
        }));
        timedOut += got.startsWith("HTTP/1.1 408 ") ? 1 : 0;
    }
    EXPECT_EQ(timedOut, static_cast<int>(idle.size()));
    EXPECT_EQ(get(QStringLiteral("/metrics")).status, 200);
}

TEST(MetricsEndpoint, APortInUseIsSaidAndTheExportGoesOn)
{
    ManualClock clock;
    MetricsServer first(clock, [] { return QByteArray(); });
    ASSERT_EQ(first.start(QHostAddress::LocalHost, 0), QString());
    MetricsExport metrics(clock, QStringLiteral("5.10.2.116"));
    MetricsSettings settings;
    settings.Use = true;
    settings.Port = first.port();
    const QString problem = metrics.update(settings);
    EXPECT_TRUE(problem.contains(QString::number(first.port()))) << problem.toStdString();
    EXPECT_EQ(metrics.port(), 0);
    settings.Port = 0;
    EXPECT_EQ(metrics.update(settings), QString());
    EXPECT_NE(metrics.port(), 0);
    settings.Address = QStringLiteral("localhost:1");
    EXPECT_NE(metrics.update(settings), QString());
}

TEST(MetricsEndpoint, PromtoolReadsTheScrapedExposition)
{
    if (!QFileInfo::exists(kCurl) || !QFileInfo::exists(kPromtool))
        GTEST_SKIP() << "curl or promtool (the prometheus package) is not installed";
    ManualClock clock;
    MetricsExport metrics(clock, QStringLiteral("5.10.2.116"));
    MetricsSettings settings;
    settings.Use = true;
    settings.Port = 0;
    ASSERT_EQ(metrics.update(settings), QString());
    std::thread([&metrics] {
        ReadingSink& sink = metrics.sink();
        Reading r;
        r.sensor = QStringLiteral("28FF4C8B31170405");
        r.name = QStringLiteral("Кухня \"у окна\" C:\\");
        r.t = 21.5;
        sink.takeReading(r);
        r.sensor = QStringLiteral("10A1B2C3D4E5F607");
        r.t = kNoReading;
        sink.takeReading(r);
    }).join();
    ASSERT_TRUE(waitFor([&] { return metrics.text().contains("10A1B2C3D4E5F607"); }));
    const Answer a = Curl({QStringLiteral("http://127.0.0.1:%1/metrics").arg(metrics.port())}).answer();
    ASSERT_EQ(a.status, 200);
    EXPECT_TRUE(a.body.contains("kp36_sensor_up{sensor=\"10A1B2C3D4E5F607\"")) << a.body.data();
    EXPECT_FALSE(a.body.contains("kp36_temperature_celsius{sensor=\"10A1B2C3D4E5F607\"")) << a.body.data();

    QProcess promtool;
    promtool.start(kPromtool, {"check", "metrics"});
    promtool.write(a.body);
    promtool.closeWriteChannel();
    ASSERT_TRUE(waitFor([&] { return promtool.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(promtool.exitCode(), 0)
        << promtool.readAllStandardError().toStdString() << promtool.readAllStandardOutput().toStdString();
}
} // namespace
