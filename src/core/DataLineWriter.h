#pragma once

#include "core/Reading.h"

#include <QString>

// Whose line a data-file line is: the primary sensor's goes where a one-sensor program's always went,
// every other sensor's into a file of its own, named by its ROM code.
struct LineSensor
{
    QString rom;         // the sensor's ROM code; empty for the demonstration
    bool primary = true; // the sensor the window shows at start
};

// The file a reading's line goes to.
inline LineSensor lineSensor(const Reading& reading)
{
    return {reading.sensor, reading.primary};
}

// Where the measuring loop sends its data-file lines.
class DataLineWriter
{
public:
    virtual ~DataLineWriter() = default;
    // Writes the line of a counted reading (its value t beside loggedLow..loggedHigh) into the file of
    // lineSensor(reading); false ends the measuring loop.
    virtual bool writeLine(const Reading& reading) = 0;
};
