#pragma once

#include "run/ClockStep.h"
#include "run/DetectionResult.h"

#include <QObject>
#include <QStringList>

#include <cstdint>

class Adapter;
class Clock;
class MessageBoxes;

// The sensor search: opens the port, then asks up to three times for every device on the bus (the
// library's search; one that cannot search is asked for the one device's serial number) and tells each
// one's model from its ROM code. Each attempt is a step on the clock's timers, so the event loop goes on
// between them and a close request is served at once. The detection window shows the steps with its
// lamps, the run without a window writes them to its journal. The search changes nothing outside
// itself: whoever runs it applies result().
class SensorSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kAttempts = 3;
    // Delays of an attempt, in milliseconds.
    static constexpr int kBeforeReadMs = 200; // the attempt is shown, then the serial number is asked for
    static constexpr int kAfterMissMs = 500;  // after an attempt without an answer
    // The most devices a search lists: more than a bus of thermometers holds, so a bus whose answers are
    // garbage cannot flood the list.
    static constexpr qsizetype kMostDevices = 100;

    SensorSearch(std::uint8_t port, Adapter& adapter, MessageBoxes& messages, Clock& clock,
                 QObject* parent = nullptr);

    std::uint8_t port() const { return m_port; }
    // Opens the port now (a port that does not open is reported in a message box) and goes on with the
    // attempts on the clock. Once per search.
    void start();
    // A close request: the step waiting for its time is cancelled and no sensor is taken as found; the
    // search ends at once.
    void giveWay();
    bool isFinished() const { return m_finished; }
    // What the search found, complete once it has finished.
    const DetectionResult& result() const { return m_result; }

signals:
    // The port has been opened, or has failed to open, before the first attempt.
    void portTried(bool open);
    // Attempt `attempt` (1 to kAttempts) begins; the device is asked kBeforeReadMs later.
    void attemptBegun(int attempt);
    // The search has ended: found, not found, or given way.
    void finished();

private:
    void beginAttempt();
    void readSerialNumber();
    QStringList askDevices();
    void finish();

    const std::uint8_t m_port;
    Adapter& m_adapter;
    MessageBoxes& m_messages;
    ClockStep m_step;
    DetectionResult m_result;
    int m_attempt = 0; // attempts begun so far
    bool m_started = false;
    bool m_finished = false;
};
