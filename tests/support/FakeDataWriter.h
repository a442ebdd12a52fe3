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
    bool writeLine(const LineSensor& sensor, double t, double lo, double hi) override
    {
        std::lock_guard lock(m_mutex);
        if (failAfter == 0)
            return false;
        if (failAfter > 0)
            --failAfter;
        m_lines.push_back({t, lo, hi, sensor.rom, sensor.primary});
        return true;
    }
    std::vector<Line> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    using DataLineWriter::writeLine;
    int failAfter = -1; // lines accepted before writes fail; -1 never fails

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};
