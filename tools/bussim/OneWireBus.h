#pragma once

// The 1-Wire line as an adapter drives it: a reset pulse, and time slots. Called with the simulator's
// lock held.
class OneWireBus
{
public:
    enum class ResetAnswer { Presence, NoDevice, Shorted };

    virtual ResetAnswer reset() = 0;
    // One time slot in which the master releases the line (a 1 written, or a bit read) or holds it low (a 0
    // written); the level sampled. pulledUpAfter: a strong pull-up holds the line up from the slot's end.
    virtual bool timeSlot(bool release, bool pulledUpAfter) = 0;

protected:
    ~OneWireBus() = default;
};
