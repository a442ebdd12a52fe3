#pragma once

#include "core/ProgramState.h"

// Updates of the history group. The measuring thread is its only writer; each function takes the
// history lock itself while it changes the group.

// Puts a valid reading at the front, dropping the oldest record, and clears SensorError.
void recordValidReading(ProgramState& state, double t);

// Marks a reported sensor failure; the history itself is left alone.
void recordSensorError(ProgramState& state);

// After a valid reading: advances Phase, counts the record and recomputes TMax and TMin over the
// held records.
void advanceStatistics(ProgramState& state);

// Forgets every reading (the limits in the records stay) and restores the start statistics.
void resetHistory(ProgramState& state);
