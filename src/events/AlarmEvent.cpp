#include "events/AlarmEvent.h"

#include <QLocale>

QString alarmNumberText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0.0");
    // QString::number always writes the C locale's form; the shortest digits that read back exactly.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QList<QPair<QString, QString>> alarmEventEnvironment(const AlarmEvent& event)
{
    QString name;
    switch (event.kind) {
    case AlarmEvent::Kind::Alarm:
        name = QStringLiteral("alarm");
        break;
    case AlarmEvent::Kind::Normal:
        name = QStringLiteral("normal");
        break;
    case AlarmEvent::Kind::Failure:
        name = QStringLiteral("failure");
        break;
    }
    const bool hasReading = event.kind != AlarmEvent::Kind::Failure;
    return {
        {QStringLiteral("KP36_EVENT"), name},
        {QStringLiteral("KP36_TEMPERATURE"), hasReading ? alarmNumberText(event.temperature) : QString()},
        {QStringLiteral("KP36_LOW"), alarmNumberText(event.low)},
        {QStringLiteral("KP36_HIGH"), alarmNumberText(event.high)},
        {QStringLiteral("KP36_SERIAL"), event.serial},
    };
}
