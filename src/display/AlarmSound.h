#pragma once

#include <memory>

class QSoundEffect;

// The warning sound. play() returns at once and loops the sound until stop(), which silences it at
// once. Neither reports anything.
class AlarmSound
{
public:
    virtual ~AlarmSound() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
};

// The built-in warning sound (qrc:/warning.wav), looped by the audio output. Without an audio device
// it stays silent: no message, no wait.
class QtAlarmSound : public AlarmSound
{
public:
    QtAlarmSound();
    ~QtAlarmSound() override;
    void play() override;
    void stop() override;

private:
    // Made at the first play, and only when an audio output exists.
    bool ensureEffect();
    std::unique_ptr<QSoundEffect> m_effect;
    bool m_checked = false;
};
