#pragma once

#include "core/Reading.h"
#include "sensor/Adapter.h"

#include <span>

// What the measuring loop asks of the user-interface thread. Every call runs on that thread while the
// loop waits for it.
class MeasureView
{
public:
    virtual ~MeasureView() = default;
    // The full display refresh, as a run begins.
    virtual void refreshDisplay() = 0;
    // The end of a measuring cycle, its one call to this thread: the display refreshed for the cycle's
    // readings (one per sensor read, in the bus's order), and for the shown sensor's the title and the
    // tray (its digits, or the error and, as a failure streak begins, the balloon).
    virtual void showCycle(std::span<const Reading> readings) = 0;
    // The adapter on the port is of another kind than the one last told (the library finds out when it
    // reopens a port that came back, e.g. after a replug), or the run's first cycle has found it: the
    // hint naming it, just before the cycle's refresh. A view without one leaves it.
    virtual void showAdapterKind(AdapterKind /*kind*/) {}
    // The program's list of sensors has changed in this refresh (a sensor joined, or one the user
    // removed has gone), just before the cycle's readings are shown.
    virtual void sensorsChanged() {}
};
