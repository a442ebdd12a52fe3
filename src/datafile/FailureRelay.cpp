#include "datafile/FailureRelay.h"

#include <utility>

FailureRelay::FailureRelay(std::function<void(const Failure&)> handle) : m_handle(std::move(handle)) {}

void FailureRelay::post(Failure failure)
{
    m_pending.offer([&failure](std::vector<Failure>& pending) { pending.push_back(std::move(failure)); });
}

void FailureRelay::deliver()
{
    const std::vector<Failure> failures =
        m_pending.take([](std::vector<Failure>& pending) { return std::exchange(pending, {}); });
    for (const Failure& f : failures)
        m_handle(f);
}
