#include "display/AlarmSound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

// The sound is built into a static library: make sure its resources are linked and registered.
static void registerSoundResource()
{
    Q_INIT_RESOURCE(resources);
}

QtAlarmSound::QtAlarmSound()
{
    registerSoundResource();
}
QtAlarmSound::~QtAlarmSound() = default;

bool QtAlarmSound::ensureEffect()
{
    if (!m_checked) {
        m_checked = true;
        if (QMediaDevices::audioOutputs().isEmpty())
            return false;
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl(QStringLiteral("qrc:/warning.wav")));
        m_effect->setLoopCount(QSoundEffect::Infinite);
    }
    return m_effect != nullptr;
}

void QtAlarmSound::play()
{
    if (!ensureEffect())
        return;
    // Starting again from the beginning, as a fresh alarm should.
    m_effect->stop();
    m_effect->play();
}

void QtAlarmSound::stop()
{
    if (m_effect)
        m_effect->stop();
}
