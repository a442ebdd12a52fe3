#pragma once

#include "core/Reading.h"

// Takes the readings beyond the display and the data file (publishing, the alarm command). Every call
// runs on the measuring thread and must return at once: whatever may wait (the network, a process) is
// handed over to another thread.
class ReadingSink
{
public:
    virtual ~ReadingSink() = default;
    // Before the run's first reading.
    virtual void runStarted() = 0;
    // After the reading's data-file line, before the display shows it.
    virtual void takeReading(const Reading& reading) = 0;
    // The run's loop has ended.
    virtual void runEnded() = 0;
    // The user has removed sensor `rom` from the program's list: whatever was published or kept for it
    // goes (its files stay). On the user-interface thread, between cycles or while no run measures.
    virtual void sensorRemoved(const QString& /*rom*/) {}
};
