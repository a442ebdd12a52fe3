#pragma once

#include "Clock.h"

#include <QDateTime>

#include <atomic>
#include <mutex>

// A clock whose sleeps return at once and move its time forward.
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 3)))
        : m_now(std::move(start))
    {
    }

    void sleepMs(int ms) override
    {
        std::lock_guard lock(m_mutex);
        m_now = m_now.addMSecs(ms);
        m_sleeps += ms;
    }
    void singleShot(int ms, QObject* context, std::function<void()> f) override
    {
        QTimer::singleShot(0, context, [this, ms, f = std::move(f)] {
            advanceMs(ms);
            f();
        });
    }
    QDateTime now() const override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    void set(const QDateTime& t)
    {
        std::lock_guard lock(m_mutex);
        m_now = t;
    }
    void advanceMs(qint64 ms)
    {
        std::lock_guard lock(m_mutex);
        m_now = m_now.addMSecs(ms);
    }
    // Total milliseconds slept so far.
    qint64 sleptMs() const
    {
        std::lock_guard lock(m_mutex);
        return m_sleeps;
    }

private:
    mutable std::mutex m_mutex;
    QDateTime m_now;
    qint64 m_sleeps = 0;
};
