#include "events/AlarmEvent.h"

#include "core/FormatTemp.h"

#include <QLocale>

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
        {QStringLiteral("KP36_TEMPERATURE"), hasReading ? exactTemp(event.temperature) : QString()},
        {QStringLiteral("KP36_LOW"), exactTemp(event.low)},
        {QStringLiteral("KP36_HIGH"), exactTemp(event.high)},
        {QStringLiteral("KP36_SERIAL"), event.serial},
    };
}
