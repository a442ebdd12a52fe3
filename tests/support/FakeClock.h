#pragma once

#include "core/Clock.h"

#include <QDateTime>

#include <atomic>
#include <mutex>

// A clock whose sleeps return at once and move its time forward. It keeps wall-clock time without a
// time zone (as UTC), so moving it never consults the system's zone data, which the C library guards
// with locks of its own.
class FakeClock : public Clock
{
public:
    explicit FakeClock(const QDateTime& start = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 3)))
        : m_now(wallClock(start))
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
        m_now = wallClock(t);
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
    static QDateTime wallClock(const QDateTime& t) { return QDateTime(t.date(), t.time(), Qt::UTC); }

    mutable std::mutex m_mutex;
    QDateTime m_now;
    qint64 m_sleeps = 0;
};
