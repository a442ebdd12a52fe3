#pragma once

#include <QDate>
#include <QDateTime>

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
};
