/*
 * Derives a default base topic from the machine's host name and tests whether a topic can be
 * published under, judging each level between slashes on its own.
 */
#include "core/MqttSettings.h"

#include <QStringList>
#include <QSysInfo>

QString MqttSettings::defaultBaseTopic(const QString& hostName)
{
    QString level = hostName;
    for (QChar& c : level) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                           u == u'_' || u == u'-';
        if (!plain)
            c = u'_';
    }
    // Without this the topic would end in a slash, which isPublishableTopic refuses.
    if (level.isEmpty())
        level = QStringLiteral("_");
    return QStringLiteral("kp36/") + level;
}

QString MqttSettings::defaultBaseTopic()
{
    return defaultBaseTopic(QSysInfo::machineHostName());
}

bool MqttSettings::isPublishableTopic(const QString& topic)
{
    if (topic.isEmpty())
        return false;
    // The split keeps empty parts, so a leading, trailing or doubled slash is refused.
    for (const QString& level : topic.split(QLatin1Char('/')))
        if (level.isEmpty() || level.contains(QLatin1Char('+')) || level.contains(QLatin1Char('#')) ||
            level.contains(QChar(u'\0')))
            return false;
    return true;
}
