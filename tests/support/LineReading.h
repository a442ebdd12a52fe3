#pragma once

#include "core/DataLineWriter.h"
#include "core/Reading.h"

// A counted reading as the data file takes it: value t with the logged range lo..hi, of `whose` sensor
// (the primary's by default). Its judged range is left at 0..0, so a file that wrote that range instead
// shows it in every line with another.
inline Reading lineReading(double t, double lo, double hi, const LineSensor& whose = {})
{
    Reading r;
    r.sensor = whose.rom;
    r.primary = whose.primary;
    r.t = t;
    r.loggedLow = lo;
    r.loggedHigh = hi;
    return r;
}
