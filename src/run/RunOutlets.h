#pragma once

#include "events/AlarmCommand.h"
#include "metrics/MetricsExport.h"
#include "run/Publishing.h"
#include "run/ReadingOutlets.h"
#include "run/SinkFanOut.h"

#include <memory>

class Clock;
class MqttConnection;
class PasswordStore;
struct ProgramState;

// The ways readings leave the program besides the window and the data file, composed the same way with
// a window and without: the broker, the alarm command, the export for Prometheus, and the measuring
// loop's sink to all of them. Without a
// window the journal on standard error also says what they do. They outlive every run, whose measuring
// thread hands them readings until it has ended. User-interface thread only.
class RunOutlets
{
public:
    enum class Journal {
        None,          // the window shows their state
        StandardError, // each alarm, failure streak, command status and broker state as a line
    };

    // `passwords` keeps the broker's password (null for none).
    RunOutlets(const ProgramState& state, Clock& clock, PasswordStore* passwords,
               std::unique_ptr<MqttConnection> connection, Journal journal);
    RunOutlets(const RunOutlets&) = delete;
    RunOutlets& operator=(const RunOutlets&) = delete;

    Publishing& publishing() { return m_publishing; }
    AlarmCommand& command() { return m_command; }
    MetricsExport& metrics() { return m_metrics; }
    ReadingSink& sink() { return m_sinks; }

    // Says offline at the broker and ends the alarm command's processes, each within a bounded time.
    void stop();

private:
    Publishing m_publishing;
    AlarmCommand m_command;
    ReadingOutlets m_sink;
    MetricsExport m_metrics;
    SinkFanOut m_sinks{&m_sink, &m_metrics.sink()};
};
