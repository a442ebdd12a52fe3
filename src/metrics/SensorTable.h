#pragma once

#include "core/HandOver.h"
#include "metrics/Exposition.h"
#include "sensor/ReadingSink.h"

#include <QObject>

#include <map>
#include <vector>

class Clock;

// The export's view of the sensors: each one's latest completed reading, kept on the thread the table
// lives on (the program's event loop) so that a scrape reads it there and never waits on the bus. The
// measuring loop's calls hand the readings over without waiting; whatever arrives between two turns of
// the event loop costs one take, and only each sensor's latest reading is kept meanwhile, so the
// hand-over holds at most one reading per sensor. The demonstration's readings (no sensor) stay out.
class SensorTable : public QObject, public ReadingSink
{
    Q_OBJECT
public:
    explicit SensorTable(Clock& clock, QObject* parent = nullptr);

    // ReadingSink, from the measuring thread.
    void runStarted() override {}
    void takeReading(const Reading& reading) override;
    // Every sensor is down until the next run's readings: measuring has stopped.
    void runEnded() override;
    // On the table's thread.
    void sensorRemoved(const QString& rom) override;

    // The table's thread: the sensors by ROM code, each as its latest reading left it.
    std::vector<SensorSample> samples() const;

signals:
    // Readings were taken in (a cycle, or the run's end).
    void changed();

private:
    struct Offered
    {
        std::map<QString, Reading> latest; // by ROM code
        bool runEnded = false;
    };

    Q_INVOKABLE void takeOffered();

    Clock& m_clock;
    std::map<QString, SensorSample> m_samples; // by ROM code
    HandOver<Offered> m_handOver;
};
