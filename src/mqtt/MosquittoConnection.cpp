#include "mqtt/MosquittoConnection.h"

#include "core/HandOver.h"
#include "core/Texts.h"

#include <QMetaObject>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <cerrno>
#include <system_error>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
// How long one turn of the network loop may wait on the socket before it looks at the stop request and
// the keep-alive. A publish or a close wakes it at once (the library signals its own loop), so the turn
// only bounds the idle wake-ups: once a second keeps an idle link's cost out of sight.
constexpr int kLoopTurnMs = 1000;

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// The CONNACK's code: MQTT 3.1.1's (1 to 5) or MQTT 5's reason code (128 and up).
QString refusalText(int rc)
{
    switch (rc) {
    case CONNACK_REFUSED_PROTOCOL_VERSION:
    case MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION:
        return Texts::MqttBadProtocol;
    case CONNACK_REFUSED_IDENTIFIER_REJECTED:
    case MQTT_RC_CLIENTID_NOT_VALID:
        return Texts::MqttBadClientId;
    case CONNACK_REFUSED_SERVER_UNAVAILABLE:
    case MQTT_RC_SERVER_UNAVAILABLE:
    case MQTT_RC_SERVER_BUSY:
    case MQTT_RC_CONNECTION_RATE_EXCEEDED:
        return Texts::MqttUnavailable;
    case CONNACK_REFUSED_BAD_USERNAME_PASSWORD:
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
        return Texts::MqttBadLogin;
    // Brokers answer a wrong password so too (Mosquitto does): both possibilities are said.
    case CONNACK_REFUSED_NOT_AUTHORIZED:
    case MQTT_RC_NOT_AUTHORIZED:
    case MQTT_RC_BANNED:
        return Texts::MqttNotAuthorized;
    default:
        return Texts::MqttRefused.arg(rc);
    }
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::system_category().message(error));
}

// Why a link could not be made or ended, from the library's code (and errno where it says so).
QString lossText(int rc, int savedErrno)
{
    if (rc == MOSQ_ERR_ERRNO && savedErrno != 0)
        return systemText(savedErrno);
    if (rc == MOSQ_ERR_EAI)
        return Texts::MqttHostNotFound;
    if (rc == MOSQ_ERR_SUCCESS || rc == MOSQ_ERR_CONN_LOST || rc == MOSQ_ERR_NO_CONN)
        return Texts::MqttLinkLost;
    return QString::fromUtf8(mosquitto_strerror(rc));
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}
} // namespace

// The largest packet the broker may send us, told to it in the connect (MQTT 5's maximum packet size):
// a broker drops a larger message rather than sending it, so whatever others publish on a topic we
// listen to costs us no more memory than this. The program listens only to the home automation's
// short presence messages; room is left for a test's subscriber that reads the discovery records.
constexpr std::uint32_t kMaxIncomingPacketBytes = 64 * 1024;
// Messages waiting for the owner's thread at most; more that come meanwhile are dropped, so a flood
// cannot grow the queue while the owner is busy.
constexpr std::size_t kMaxQueuedMessages = 256;

// One thing the network thread has to tell the owner.
struct LinkEvent
{
    enum class Kind { Connected, Lost, Refused, Message };
    Kind What;
    QString Text; // the reason of a refusal, the topic of a message
    QByteArray Payload;
    bool Retained = false;
};

// What the network thread has still to tell the owner; once closed, nothing more.
struct LinkEvents
{
    std::vector<LinkEvent> Events;
    std::size_t QueuedMessages = 0;
    bool Closed = false;
};

// What the owner and the network thread share. The thread keeps it alive, so the library's instance
// outlives a close that stopped waiting for it.
struct MosquittoConnection::Link
{
    explicit Link(MosquittoConnection* owner) : ToOwner(owner, "takeEvents") {}

    // Under Mutex: the library's instance and whether the thread is done with it.
    std::mutex Mutex;
    std::condition_variable Finished;
    mosquitto* Mosq = nullptr;
    bool Done = false;
    // The events for the owner. The hand-over has a mutex of its own, apart from Mutex, because the
    // library calls back with its own locks held, and this one is never held while calling into the
    // library.
    HandOver<LinkEvents> ToOwner;
    // Set by close(): the thread disconnects and ends.
    std::atomic<bool> StopAsked{false};
    // Set from the callbacks on the network thread.
    bool Connected = false;
    bool Refused = false;
    // Whether this attempt speaks MQTT 5, and whether the broker answered that it speaks only 3.1.1, so
    // the attempt is made again in that protocol.
    bool Mqtt5 = true;
    bool OlderProtocolAsked = false;

    void report(LinkEvent event)
    {
        ToOwner.offer([&event](LinkEvents& e) {
            if (e.Closed)
                return false;
            if (event.What == LinkEvent::Kind::Message) {
                if (e.QueuedMessages >= kMaxQueuedMessages)
                    return false;
                ++e.QueuedMessages;
            }
            e.Events.push_back(std::move(event));
            return true;
        });
    }
};

namespace {
using Link = MosquittoConnection::Link;
using Kind = LinkEvent::Kind;

void onConnect(mosquitto* /*mosq*/, void* data, int rc)
{
    Link& link = *static_cast<Link*>(data);
    if (rc == MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION && link.Mqtt5) {
        link.OlderProtocolAsked = true;
        return;
    }
    if (rc == CONNACK_ACCEPTED) {
        link.Connected = true;
        link.report({Kind::Connected, {}, {}, false});
        return;
    }
    link.Refused = true;
    link.report({Kind::Refused, refusalText(rc), {}, false});
}

void onMessage(mosquitto* /*mosq*/, void* data, const mosquitto_message* message)
{
    Link& link = *static_cast<Link*>(data);
    // A broker that could not be told the bound (MQTT 3.1.1) may still send more: it goes no further.
    if (message->payloadlen < 0 || static_cast<std::uint32_t>(message->payloadlen) > kMaxIncomingPacketBytes)
        return;
    link.report({Kind::Message, QString::fromUtf8(message->topic),
                 QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
                 message->retain});
}

struct Target
{
    std::string Host;
    int Port;
    int KeepAliveS;
};

// Connects in the attempt's protocol; MQTT 5 tells the broker the largest packet we take.
int connect(Link& link, const Target& target)
{
    if (!link.Mqtt5)
        return mosquitto_connect(link.Mosq, target.Host.c_str(), target.Port, target.KeepAliveS);
    mosquitto_property* properties = nullptr;
    mosquitto_property_add_int32(&properties, MQTT_PROP_MAXIMUM_PACKET_SIZE, kMaxIncomingPacketBytes);
    const int rc = mosquitto_connect_bind_v5(link.Mosq, target.Host.c_str(), target.Port, target.KeepAliveS,
                                             nullptr, properties);
    mosquitto_property_free_all(&properties);
    return rc;
}

void runLink(const std::shared_ptr<Link>& shared, const Target& target)
{
    Link& link = *shared;
    int rc = MOSQ_ERR_SUCCESS;
    int savedErrno = 0;
    for (;;) {
        errno = 0;
        rc = connect(link, target);
        savedErrno = errno;
        const bool tcpUp = rc == MOSQ_ERR_SUCCESS;
        if (tcpUp && link.StopAsked)
            mosquitto_disconnect(link.Mosq);
        using Steady = std::chrono::steady_clock;
        const auto stopDeadline =
            Steady::now() + std::chrono::milliseconds(MosquittoConnection::kCloseBoundMs);
        // Runs until the link ends: a loss, a refusal, or the DISCONNECT a close queued has been written.
        while (rc == MOSQ_ERR_SUCCESS) {
            errno = 0;
            rc = mosquitto_loop(link.Mosq, kLoopTurnMs, 1);
            savedErrno = errno;
            if (link.StopAsked && Steady::now() > stopDeadline)
                break;
        }
        // A broker of MQTT 3.1.1 only: once more in its protocol (it cannot be told the bound, so
        // onMessage drops what exceeds it).
        if (!link.OlderProtocolAsked || link.StopAsked)
            break;
        link.OlderProtocolAsked = false;
        link.Mqtt5 = false;
        std::lock_guard lock(link.Mutex);
        mosquitto_int_option(link.Mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    }
    if (!link.Refused) {
        if (rc == MOSQ_ERR_TLS && !link.Connected)
            link.report({Kind::Refused, Texts::MqttTlsFailed, {}, false});
        else
            link.report({Kind::Lost, lossText(rc, savedErrno), {}, false});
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
    auto link = std::make_shared<Link>(this);
    // A clean session with a client id the library makes up.
    link->Mosq = mosquitto_new(nullptr, true, link.get());
    if (!link->Mosq) {
        QMetaObject::invokeMethod(
            this, [this, reason = systemText(errno)] { emit connectionLost(reason); }, Qt::QueuedConnection);
        return;
    }
    mosquitto_threaded_set(link->Mosq, true);
    mosquitto_int_option(link->Mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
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
                [this, caFile = params.CAFile] { emit refused(Texts::MqttCaFileUnreadable.arg(caFile)); },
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
    // What the link has still to tell is dropped, and it tells nothing more.
    link->ToOwner.take([](LinkEvents& e) {
        e.Closed = true;
        e.Events.clear();
    });
    link->StopAsked = true;
    std::unique_lock lock(link->Mutex);
    // Queued behind whatever was published, so those go out first.
    if (!link->Done)
        mosquitto_disconnect(link->Mosq);
    link->Finished.wait_for(lock, std::chrono::milliseconds(kCloseBoundMs), [&] { return link->Done; });
}

void MosquittoConnection::takeEvents()
{
    const std::shared_ptr<Link> link = m_link;
    if (!link)
        return;
    const std::vector<LinkEvent> events = link->ToOwner.take([](LinkEvents& e) {
        e.QueuedMessages = 0;
        return std::exchange(e.Events, {});
    });
    for (const LinkEvent& e : events) {
        // A receiver may close or reopen; what is left belongs to the link that has gone.
        if (m_link != link)
            return;
        switch (e.What) {
        case Kind::Connected:
            emit connected();
            break;
        case Kind::Lost:
            emit connectionLost(e.Text);
            break;
        case Kind::Refused:
            emit refused(e.Text);
            break;
        case Kind::Message:
            emit messageReceived(e.Text, e.Payload, e.Retained);
            break;
        }
    }
}
