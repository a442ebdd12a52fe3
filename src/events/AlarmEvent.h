#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What the alarm command is run for: an alarm begins (the reading left the permitted range), it ends
// (the reading is back), or a streak of failed readings begins.
struct AlarmEvent
{
    enum class Kind { Alarm, Normal, Failure };

    Kind kind = Kind::Alarm;
    // The reading that started the event; not used for a failure.
    double temperature = 0.0;
    // The permitted range in force.
    double low = 0.0;
    double high = 0.0;
    // The sensor's serial number as the program shows it.
    QString serial;
};

// The variables an event gives the command (numbers as exactTemp writes them), in this order: KP36_EVENT
// ("alarm", "normal", "failure"), KP36_TEMPERATURE (empty for a failure), KP36_LOW, KP36_HIGH and
// KP36_SERIAL.
QList<QPair<QString, QString>> alarmEventEnvironment(const AlarmEvent& event);
