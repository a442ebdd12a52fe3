#pragma once

// One counted reading as it leaves the measuring loop, with the permitted range it was judged by.
struct CountedReading
{
    double t;     // the reading, or kNoReading for a failed one
    bool watched; // the permitted range is watched ("Контролировать")
    double low;   // the permitted range
    double high;
    bool periodDue; // it falls on the logging period, whether or not the data file is written
};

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
    virtual void takeReading(const CountedReading& reading) = 0;
    // The run's loop has ended.
    virtual void runEnded() = 0;
};
