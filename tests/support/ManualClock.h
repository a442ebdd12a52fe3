#pragma once

#include "core/Clock.h"

#include <QDateTime>

#include <vector>

// A clock that keeps the delays asked of it and runs them only when the test says so.
class ManualClock : public Clock
{
public:
    struct Pending
    {
        int Ms;
        std::function<void()> F;
    };

    void sleepMs(int /*ms*/) override {}
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 15), QTime(9, 5, 3), Qt::UTC); }
    void singleShot(int ms, QObject* /*context*/, std::function<void()> f) override
    {
        Delays.push_back(ms);
        m_pending.push_back({ms, std::move(f)});
    }
    // Runs what is due (everything asked so far); true when there was anything.
    bool fire()
    {
        std::vector<Pending> due;
        due.swap(m_pending);
        for (Pending& p : due)
            p.F();
        return !due.empty();
    }

    std::vector<int> Delays;

private:
    std::vector<Pending> m_pending;
};
