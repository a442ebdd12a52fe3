#pragma once

// Where the measuring loop sends its data-file lines.
class DataLineWriter
{
public:
    virtual ~DataLineWriter() = default;
    // Writes one line for reading t with the permitted range lo..hi; false ends the measuring loop.
    virtual bool writeLine(double t, double lo, double hi) = 0;
};
