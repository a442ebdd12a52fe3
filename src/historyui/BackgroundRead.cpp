#include "historyui/BackgroundRead.h"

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
    auto job = std::make_shared<Job>();
    m_current = job;
    std::thread thread([this, job, work = std::move(work)] {
        ReadResult result = work(&job->cancel);
        {
            const std::lock_guard lock(job->mutex);
            job->result = std::move(result);
        }
        job->done = true;
        // Queued by name: `this` outlives the thread (the destructor joins it), the mutex carries the data.
        QMetaObject::invokeMethod(this, "announce", Qt::QueuedConnection);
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
    {
        const std::lock_guard lock(m_current->mutex);
        if (!m_current->result)
            return; // an earlier reading's call; the latest one calls when it is done
    }
    emit finished();
}

std::optional<ReadResult> BackgroundRead::take()
{
    if (!m_current)
        return std::nullopt;
    std::optional<ReadResult> result;
    {
        const std::lock_guard lock(m_current->mutex);
        result = std::move(m_current->result);
    }
    if (result)
        m_current.reset();
    return result;
}
