#pragma once

#include "sensor/ReadingSink.h"

#include <initializer_list>
#include <vector>

// Hands every call to each of its sinks in turn, on the caller's thread: the measuring loop has one
// sink, and the outlets are several.
class SinkFanOut : public ReadingSink
{
public:
    SinkFanOut(std::initializer_list<ReadingSink*> sinks) : m_sinks(sinks) {}

    void runStarted() override
    {
        for (ReadingSink* s : m_sinks)
            s->runStarted();
    }
    void takeReading(const Reading& reading) override
    {
        for (ReadingSink* s : m_sinks)
            s->takeReading(reading);
    }
    void runEnded() override
    {
        for (ReadingSink* s : m_sinks)
            s->runEnded();
    }
    void sensorRemoved(const QString& rom) override
    {
        for (ReadingSink* s : m_sinks)
            s->sensorRemoved(rom);
    }

private:
    std::vector<ReadingSink*> m_sinks;
};
