#pragma once

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <type_traits>
#include <utility>

// Hands what other threads offer to the thread of one receiver, without waiting there. An offer changes
// the slot under a standard mutex and, unless a call is already on its way, queues one call of the
// receiver's take method, which takes whatever has been offered by then: a burst of offers costs one
// call. The method is called by name, so the queued call carries nothing and the mutex is the whole
// hand-over, which the thread sanitizer can follow (it does not see inside Qt's event queue).
template <typename Slot> class HandOver
{
public:
    // `takeMethod` names a Q_INVOKABLE method of `receiver` without arguments that calls take(); the
    // receiver outlives every offer, and a call still queued when it goes is dropped with it.
    HandOver(QObject* receiver, const char* takeMethod) : m_receiver(receiver), m_takeMethod(takeMethod) {}
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // Any thread, never waits: `change(Slot&)` puts the offer into the slot. When it returns false,
    // nothing was offered and no call is queued.
    template <typename Change> void offer(Change&& change)
    {
        std::lock_guard lock(m_mutex);
        if constexpr (std::is_same_v<std::invoke_result_t<Change, Slot&>, bool>) {
            if (!change(m_slot))
                return;
        } else {
            change(m_slot);
        }
        if (!std::exchange(m_queued, true))
            QMetaObject::invokeMethod(m_receiver, m_takeMethod, Qt::QueuedConnection);
    }

    // On the receiver's thread: `empty(Slot&)` takes from the slot what it returns; an offer from now on
    // queues another call.
    template <typename Empty> auto take(Empty&& empty)
    {
        std::lock_guard lock(m_mutex);
        m_queued = false;
        return empty(m_slot);
    }

private:
    QObject* const m_receiver;
    const char* const m_takeMethod;
    std::mutex m_mutex;
    Slot m_slot{};
    bool m_queued = false;
};
