#pragma once

#include <QString>

// Whose line a data-file line is: the primary sensor's goes where a one-sensor program's always went,
// every other sensor's into a file of its own, named by its ROM code.
struct LineSensor
{
    QString rom;         // the sensor's ROM code; empty for the demonstration
    bool primary = true; // the sensor the window shows at start
};

// Where the measuring loop sends its data-file lines.
class DataLineWriter
{
public:
    virtual ~DataLineWriter() = default;
    // Writes one line of `sensor`'s for reading t with the permitted range lo..hi; false ends the
    // measuring loop.
    virtual bool writeLine(const LineSensor& sensor, double t, double lo, double hi) = 0;
    // The primary sensor's line.
    bool writeLine(double t, double lo, double hi) { return writeLine(LineSensor{}, t, lo, hi); }
};
