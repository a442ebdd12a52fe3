#pragma once

#include <QObject>

#include <functional>

class Clock;

// One step waiting for its time on the clock's timers, which a close request may cancel. Each wait has
// a context object of its own, so cancelling it cannot touch a step that is already running.
class ClockStep
{
public:
    // The waits are bound to `owner`'s thread and end with it.
    ClockStep(Clock& clock, QObject& owner) : m_clock(clock), m_owner(owner) {}
    ~ClockStep() { cancel(); }
    ClockStep(const ClockStep&) = delete;
    ClockStep& operator=(const ClockStep&) = delete;

    // Runs `step` after ms milliseconds of the clock, in place of any step still waiting.
    void after(int ms, std::function<void()> step);
    // The waiting step, if any, never runs.
    void cancel();
    bool isWaiting() const { return m_pending != nullptr; }

private:
    Clock& m_clock;
    QObject& m_owner;
    QObject* m_pending = nullptr; // the waiting step's context; deleting it cancels the step
};
