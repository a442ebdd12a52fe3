#pragma once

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
};
