#pragma once

#include "core/Clock.h"

// The system's own time.
class RealClock : public Clock
{
public:
    void sleepMs(int ms) override;
    QDateTime now() const override;
};
