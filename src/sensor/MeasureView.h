#pragma once

#include "sensor/Adapter.h"

// What the measuring loop asks of the user-interface thread. Every call runs on that thread while the
// loop waits for it.
class MeasureView
{
public:
    virtual ~MeasureView() = default;
    // The full display refresh.
    virtual void refreshDisplay() = 0;
    // After a good refresh: the title, the tray hint and the tray digits for reading t.
    virtual void showReading(double t) = 0;
    // After a reported failure: the error title, the tray's own icon, its hint and the error balloon.
    virtual void showSensorError() = 0;
    // The adapter on the port is of another kind than the one last told (the library finds out when it
    // reopens a port that came back, e.g. after a replug), or the run's first cycle has found it: the
    // hint naming it. A view without one leaves it.
    virtual void showAdapterKind(AdapterKind /*kind*/) {}
};
