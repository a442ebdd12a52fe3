#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

// Source of time for every delay and date the program uses, so tests can run many cycles at once.
class Clock
{
public:
    virtual ~Clock() = default;
    // Blocks the calling thread for ms milliseconds (a fake returns at once and advances its time).
    virtual void sleepMs(int ms) = 0;
    // Local date and time now.
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // Runs f once on context's thread after ms milliseconds, while its event loop goes on (a fake runs
    // it at the next turn of the loop and advances its time).
    virtual void singleShot(int ms, QObject* context, std::function<void()> f)
    {
        QTimer::singleShot(ms, context, std::move(f));
    }
};
