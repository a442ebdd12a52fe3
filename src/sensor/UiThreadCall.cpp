#include "sensor/UiThreadCall.h"

#include <QThread>

UiThreadCall::UiThreadCall(QObject* target)
{
    moveToThread(target->thread());
}

void UiThreadCall::run(const std::function<void()>& f)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = &f;
        m_done = false;
    }
    // Queued by name: the event carries no data of ours, the mutex above carries the function.
    QMetaObject::invokeMethod(this, "serve", Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_done; });
}

void UiThreadCall::servePending()
{
    const std::function<void()>* f = nullptr;
    {
        std::lock_guard lock(m_mutex);
        f = m_pending;
        m_pending = nullptr;
    }
    if (!f)
        return; // served already, by the wait or by an earlier event
    (*f)();
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_finished.notify_one();
}
