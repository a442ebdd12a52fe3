#pragma once

#include <chrono>

// The 1-Wire line as an adapter drives it: a reset pulse, time slots, and the strong pull-up that may
// follow a slot. Each call carries the time it happens on the bus, which is where the devices' own
// clocks (their conversions, their supply) come from. Called with the simulator's lock held.
class OneWireBus
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    enum class ResetAnswer { Presence, NoDevice, Shorted };

    virtual ResetAnswer reset(TimePoint at) = 0;
    // One time slot in which the master releases the line (a 1 written, or a bit read) or holds it low (a 0
    // written); the level sampled. pulledUpAfter: a strong pull-up holds the line up from the slot's end
    // until pullUpEnded().
    virtual bool timeSlot(bool release, bool pulledUpAfter, TimePoint at) = 0;
    virtual void pullUpEnded(TimePoint at) = 0;

protected:
    ~OneWireBus() = default;
};
