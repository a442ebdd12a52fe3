#include "display/Alarm.h"

#include "display/AlarmSound.h"
#include "display/TemperatureIndicator.h"

namespace {
// One blink phase: the indicator changes colour about twice a second.
constexpr int kBlinkIntervalMs = 400;
} // namespace

Alarm::Alarm(ProgramState& state, TemperatureIndicator& indicator, AlarmSound& sound, AlarmView& view)
    : m_state(state), m_indicator(indicator), m_sound(sound), m_view(view)
{
    m_timer.setInterval(kBlinkIntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { onTimerTick(); });
}

bool Alarm::isActive() const
{
    return m_timer.isActive();
}

void Alarm::start()
{
    m_view.restoreAndRaise();
    playSound();
    m_timer.start();
}

void Alarm::stop()
{
    m_sound.stop();
    m_timer.stop();
}

void Alarm::playSound()
{
    m_sound.play();
}

void Alarm::onTimerTick()
{
    // BlinkPhase is never reset: a new alarm goes on from where the last one stopped.
    m_state.BlinkPhase = !m_state.BlinkPhase;
    if (m_indicatorBlinks)
        m_indicator.setColor(m_state.BlinkPhase ? m_state.shown().AlarmColor : m_state.NormalColor);
    m_view.blinked();
}

void Alarm::toggleSignalUse()
{
    m_state.SignalUse = m_state.SignalUse ? 0 : 1;
    showSignalUse();
}

void Alarm::showSignalUse()
{
    m_view.showSignalUse(m_state.SignalUse != 0);
}
