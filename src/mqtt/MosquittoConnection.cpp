#include "MosquittoConnection.h"

#include <QMetaObject>

#include <mosquitto.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {
// How long one turn of the network loop may wait on the socket before it looks at the stop request.
constexpr int kLoopTurnMs = 100;

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QString refusalText(int rc)
{
    switch (rc) {
    case 1:
        return QStringLiteral("брокер не поддерживает версию протокола");
    case 2:
        return QStringLiteral("брокер отклонил идентификатор клиента");
    case 3:
        return QStringLiteral("брокер недоступен");
    case 4:
        return QStringLiteral("неверное имя пользователя или пароль");
    case 5:
        return QStringLiteral("нет доступа");
    default:
        return QStringLiteral("брокер отказал в подключении (%1)").arg(rc);
    }
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}
} // namespace

// What the owner and the network thread share. The thread keeps it alive, so the library's instance
// outlives a close that stopped waiting for it.
struct MosquittoConnection::Link
{
    // Under Mutex: the library's instance and whether the thread is done with it.
    std::mutex Mutex;
    std::condition_variable Finished;
    mosquitto* Mosq = nullptr;
    bool Done = false;
    // Under OwnerMutex: the owner to report to, null once closed. A mutex of its own, because the
    // library calls back with its own locks held, and this one is never held while calling into it.
    std::mutex OwnerMutex;
    MosquittoConnection* Owner = nullptr;
    quint64 Attempt = 0;
    // Set by close(): the thread disconnects and ends, and says nothing more.
    std::atomic<bool> StopAsked{false};
    // Set from the callbacks on the network thread.
    bool Connected = false;
    bool Refused = false;

    // Queues f for the owner's thread unless closed; it runs only if the attempt is still current.
    template <typename F> void report(F f)
    {
        std::lock_guard lock(OwnerMutex);
        if (!Owner)
            return;
        MosquittoConnection* owner = Owner;
        const quint64 attempt = Attempt;
        QMetaObject::invokeMethod(
            owner,
            [owner, attempt, f = std::move(f)] {
                if (owner->m_attempt == attempt && owner->m_link)
                    f(owner);
            },
            Qt::QueuedConnection);
    }
};

namespace {
using Link = MosquittoConnection::Link;

void onConnect(mosquitto* /*mosq*/, void* data, int rc)
{
    Link& link = *static_cast<Link*>(data);
    if (rc == 0) {
        link.Connected = true;
        link.report([](MosquittoConnection* c) { emit c->connected(); });
        return;
    }
    link.Refused = true;
    link.report([reason = refusalText(rc)](MosquittoConnection* c) { emit c->refused(reason); });
}

void onMessage(mosquitto* /*mosq*/, void* data, const mosquitto_message* message)
{
    Link& link = *static_cast<Link*>(data);
    const QString topic = QString::fromUtf8(message->topic);
    const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
    const bool retained = message->retain;
    link.report([topic, payload, retained](MosquittoConnection* c) {
        emit c->messageReceived(topic, payload, retained);
    });
}

struct Target
{
    std::string Host;
    int Port;
    int KeepAliveS;
};

void runLink(const std::shared_ptr<Link>& shared, const Target& target)
{
    Link& link = *shared;
    int rc = mosquitto_connect(link.Mosq, target.Host.c_str(), target.Port, target.KeepAliveS);
    const bool tcpUp = rc == MOSQ_ERR_SUCCESS;
    if (tcpUp && link.StopAsked)
        mosquitto_disconnect(link.Mosq);
    using Steady = std::chrono::steady_clock;
    const auto stopDeadline = Steady::now() + std::chrono::milliseconds(MosquittoConnection::kCloseBoundMs);
    // Runs until the link ends: a loss, a refusal, or the DISCONNECT a close queued has been written.
    while (rc == MOSQ_ERR_SUCCESS) {
        rc = mosquitto_loop(link.Mosq, kLoopTurnMs, 1);
        if (link.StopAsked && Steady::now() > stopDeadline)
            break;
    }
    if (!link.Refused) {
        if (rc == MOSQ_ERR_TLS && !link.Connected)
            link.report([](MosquittoConnection* c) {
                emit c->refused(QStringLiteral("ошибка TLS: сертификат или настройки шифрования"));
            });
        else
            link.report([](MosquittoConnection* c) { emit c->connectionLost(); });
    }
    {
        std::lock_guard lock(link.Mutex);
        mosquitto_destroy(link.Mosq);
        link.Mosq = nullptr;
        link.Done = true;
    }
    link.Finished.notify_all();
}
} // namespace

MosquittoConnection::MosquittoConnection(QObject* parent) : MqttConnection(parent)
{
    initLibrary();
}

MosquittoConnection::~MosquittoConnection()
{
    close();
}

void MosquittoConnection::open(const MqttConnectParams& params)
{
    close();
    auto link = std::make_shared<Link>();
    link->Owner = this;
    link->Attempt = ++m_attempt;
    // A clean session with a client id the library makes up.
    link->Mosq = mosquitto_new(nullptr, true, link.get());
    if (!link->Mosq) {
        QMetaObject::invokeMethod(
            this, [this] { emit connectionLost(); }, Qt::QueuedConnection);
        return;
    }
    mosquitto_threaded_set(link->Mosq, true);
    mosquitto_connect_callback_set(link->Mosq, onConnect);
    mosquitto_message_callback_set(link->Mosq, onMessage);
    if (!params.WillTopic.isEmpty())
        mosquitto_will_set(link->Mosq, utf8(params.WillTopic).c_str(),
                           static_cast<int>(params.WillPayload.size()), params.WillPayload.constData(), 0,
                           true);
    if (!params.User.isEmpty())
        mosquitto_username_pw_set(link->Mosq, utf8(params.User).c_str(),
                                  params.Password.isEmpty() ? nullptr : utf8(params.Password).c_str());
    if (params.TLS) {
        int rc = MOSQ_ERR_SUCCESS;
        if (params.CAFile.isEmpty())
            rc = mosquitto_int_option(link->Mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        else
            rc = mosquitto_tls_set(link->Mosq, utf8(params.CAFile).c_str(), nullptr, nullptr, nullptr,
                                   nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            mosquitto_destroy(link->Mosq);
            QMetaObject::invokeMethod(
                this,
                [this, caFile = params.CAFile] {
                    emit refused(QStringLiteral("ошибка TLS: не удалось прочитать файл %1").arg(caFile));
                },
                Qt::QueuedConnection);
            return;
        }
    }
    m_link = link;
    std::thread(runLink, link, Target{utf8(params.Host), params.Port, params.KeepAliveS}).detach();
}

void MosquittoConnection::publish(const QString& topic, const QByteArray& payload, int qos, bool retain)
{
    if (!m_link)
        return;
    std::lock_guard lock(m_link->Mutex);
    if (!m_link->Done)
        mosquitto_publish(m_link->Mosq, nullptr, utf8(topic).c_str(), static_cast<int>(payload.size()),
                          payload.constData(), qos, retain);
}

void MosquittoConnection::subscribe(const QString& topic)
{
    if (!m_link)
        return;
    std::lock_guard lock(m_link->Mutex);
    if (!m_link->Done)
        mosquitto_subscribe(m_link->Mosq, nullptr, utf8(topic).c_str(), 0);
}

void MosquittoConnection::close()
{
    if (!m_link)
        return;
    const std::shared_ptr<Link> link = std::move(m_link);
    {
        std::lock_guard ownerLock(link->OwnerMutex);
        link->Owner = nullptr;
    }
    link->StopAsked = true;
    std::unique_lock lock(link->Mutex);
    // Queued behind whatever was published, so those go out first.
    if (!link->Done)
        mosquitto_disconnect(link->Mosq);
    link->Finished.wait_for(lock, std::chrono::milliseconds(kCloseBoundMs), [&] { return link->Done; });
}
