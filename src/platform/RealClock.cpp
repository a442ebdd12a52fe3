#include "platform/RealClock.h"

#include <chrono>
#include <thread>

void RealClock::sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QDateTime RealClock::now() const
{
    return QDateTime::currentDateTime();
}
