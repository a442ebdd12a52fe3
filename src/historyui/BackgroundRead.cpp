#include "historyui/BackgroundRead.h"

#include <utility>

BackgroundRead::~BackgroundRead()
{
    for (auto& [thread, job] : m_runs)
        job->cancel = true;
    for (auto& [thread, job] : m_runs)
        thread.join();
}

void BackgroundRead::reap()
{
    for (auto run = m_runs.begin(); run != m_runs.end();) {
        if (run->second->done) {
            run->first.join();
            run = m_runs.erase(run);
        } else {
            ++run;
        }
    }
}

void BackgroundRead::start(Work work)
{
    reap();
    cancel();
    auto job = std::make_shared<Job>(this);
    m_current = job;
    std::thread thread([this, job, work = std::move(work)] {
        LoggedRead result = work(&job->cancel);
        // `this` outlives the thread: the destructor joins it.
        job->result.offer([&result](std::optional<LoggedRead>& slot) { slot = std::move(result); });
        job->done = true;
    });
    m_runs.emplace_back(std::move(thread), std::move(job));
}

void BackgroundRead::cancel()
{
    if (m_current)
        m_current->cancel = true;
    m_current.reset();
}

void BackgroundRead::announce()
{
    reap();
    if (!m_current)
        return;
    // An earlier reading's call finds nothing; the latest one calls when it is done.
    if (m_current->result.take([](const std::optional<LoggedRead>& slot) { return slot.has_value(); }))
        emit finished();
}

std::optional<LoggedRead> BackgroundRead::take()
{
    if (!m_current)
        return std::nullopt;
    std::optional<LoggedRead> result = m_current->result.take(
        [](std::optional<LoggedRead>& slot) { return std::exchange(slot, std::nullopt); });
    if (result)
        m_current.reset();
    return result;
}
