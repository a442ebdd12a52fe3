#include "datafile/FailureRelay.h"

FailureRelay::FailureRelay(std::function<void(const Failure&)> handle) : m_handle(std::move(handle)) {}

void FailureRelay::post(Failure failure)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(failure));
    }
    // Queued by name: the event carries no data of ours, the mutex above carries the failure.
    QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
}

void FailureRelay::deliver()
{
    std::vector<Failure> failures;
    {
        std::lock_guard lock(m_mutex);
        failures.swap(m_pending);
    }
    for (const Failure& f : failures)
        m_handle(f);
}
