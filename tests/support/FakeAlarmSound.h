#pragma once

#include "display/AlarmSound.h"

// Records what the alarm does with its sound instead of playing it. Used on the user-interface thread.
class FakeAlarmSound : public AlarmSound
{
public:
    void play() override
    {
        ++plays;
        playing = true;
    }
    void stop() override
    {
        ++stops;
        playing = false;
    }

    int plays = 0;
    int stops = 0;
    bool playing = false; // between a play and the next stop
};
