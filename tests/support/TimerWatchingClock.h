#pragma once

#include "FakeClock.h"

#include <functional>
#include <utility>

// A fake clock that tells the test each time the program starts to wait on a timer, so the test can act
// at that moment (close a window, stop a search) before the wait ends.
class TimerWatchingClock : public FakeClock
{
public:
    std::function<void(int)> onWait; // runs once the wait of ms milliseconds is set up

    void singleShot(int ms, QObject* context, std::function<void()> f) override
    {
        FakeClock::singleShot(ms, context, std::move(f));
        if (onWait)
            onWait(ms);
    }
};
