#pragma once

#include "core/DataLineWriter.h"

#include <mutex>
#include <vector>

// Remembers the data-file lines the loop writes; can be told to fail.
class FakeDataWriter : public DataLineWriter
{
public:
    struct Line
    {
        double t, lo, hi;
        QString rom;
        bool primary = true;
    };
    bool writeLine(const Reading& reading) override
    {
        std::lock_guard lock(m_mutex);
        if (failAfter == 0)
            return false;
        if (failAfter > 0)
            --failAfter;
        const LineSensor whose = lineSensor(reading);
        m_lines.push_back({reading.t, reading.loggedLow, reading.loggedHigh, whose.rom, whose.primary});
        return true;
    }
    std::vector<Line> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    int failAfter = -1; // lines accepted before writes fail; -1 never fails

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};
