#pragma once

#include "core/Sensor.h"

// Updates of a sensor's history group. The measuring thread is its only writer; each function takes
// the sensor's history lock itself while it changes the group.

// Puts a valid reading at the front with the sensor's permitted range, dropping the oldest record, and
// clears SensorError.
void recordValidReading(Sensor& sensor, double t);

// Marks a reported sensor failure; the history itself is left alone.
void recordSensorError(Sensor& sensor);

// After a valid reading: advances Phase, counts the record and recomputes TMax and TMin over the
// held records.
void advanceStatistics(Sensor& sensor);

// Forgets every reading (the limits in the records stay) and restores the start statistics.
void resetHistory(Sensor& sensor);
