#pragma once

#include "core/ProgramState.h"

#include <QTimer>

class AlarmSound;
class TemperatureIndicator;

// What the alarm needs from the main window.
class AlarmView
{
public:
    virtual ~AlarmView() = default;
    // Restores the application from the minimised state (or from the tray) and raises its window.
    virtual void restoreAndRaise() = 0;
    // Shows SignalUse on the menu item "Аварийная сигнализация": checked with picture 12, or
    // unchecked with picture 13.
    virtual void showSignalUse(bool on) = 0;
    // A tick of the blink timer has passed (BlinkPhase changed): whatever else blinks with it follows.
    virtual void blinked() {}
};

// The alarm: active exactly while its blink timer runs. Starting it restores the window, loops the
// warning sound and starts the timer, whose ticks blink the indicator between AlarmColor and
// NormalColor while the shown sensor's own alarm stands (with several sensors the alarm may be
// another's: the indicator then keeps its colours, and the sensors panel blinks that sensor's row on
// the same ticks); stopping it silences the sound and stops the timer.
class Alarm
{
public:
    Alarm(ProgramState& state, TemperatureIndicator& indicator, AlarmSound& sound, AlarmView& view);

    bool isActive() const;
    const QTimer& blinkTimer() const { return m_timer; }

    void start();
    // Also the stop command's "stop the sound, disable the timer".
    void stop();
    void playSound();
    // The blink timer's tick.
    void onTimerTick();
    // Whether the ticks blink the indicator: the shown sensor's alarm stands.
    void setIndicatorBlinks(bool on) { m_indicatorBlinks = on; }
    bool indicatorBlinks() const { return m_indicatorBlinks; }
    // The menu command: switches SignalUse. A running alarm stops, or a due one starts, at the next
    // refresh.
    void toggleSignalUse();
    // Puts SignalUse on the menu item (also at start-up).
    void showSignalUse();

private:
    ProgramState& m_state;
    TemperatureIndicator& m_indicator;
    AlarmSound& m_sound;
    AlarmView& m_view;
    QTimer m_timer; // the blink timer
    bool m_indicatorBlinks = true;
};
