#include "run/RunOutlets.h"

#include "core/VersionInfo.h"
#include "mqtt/MqttConnection.h"
#include "mqtt/MqttPublisher.h"
#include "platform/MessageBoxes.h"

#include <optional>

namespace {
ReadingOutlets::EventLine journalLine(RunOutlets::Journal journal)
{
    if (journal == RunOutlets::Journal::None)
        return {};
    return [](const QString& line) { printMessage(line); };
}

// The broker's state for the journal: each connect, loss and refusal once, not every attempt; a
// problem with the password once, not at every time the keyring is asked again.
void journalPublishing(Publishing& publishing)
{
    QObject::connect(
        &publishing, &Publishing::stateChanged, &publishing,
        [&publishing, said = std::optional<MqttPublisher::State>(), saidProblem = QString()]() mutable {
            const MqttPublisher& p = publishing.publisher();
            if (!publishing.problem().isEmpty()) {
                if (publishing.problem() != saidProblem)
                    printMessage(publishing.problem());
                saidProblem = publishing.problem();
                said.reset();
                return;
            }
            saidProblem.clear();
            if (p.state() == MqttPublisher::State::Connecting || p.state() == said)
                return;
            said = p.state();
            if (publishing.isOn())
                printMessage(p.stateText());
        });
}
} // namespace

RunOutlets::RunOutlets(const ProgramState& state, Clock& clock, PasswordStore* passwords,
                       std::unique_ptr<MqttConnection> connection, Journal journal)
    : m_publishing(state, clock, passwords, std::move(connection)), m_command(clock),
      m_sink(state, &m_publishing.publisher(), &m_command, journalLine(journal)),
      m_metrics(clock, VersionInfo().versionString(QStringLiteral("FileVersion")))
{
    if (journal == Journal::None)
        return;
    QObject::connect(&m_metrics, &MetricsExport::textFileFailed, &m_metrics,
                     [](const QString& message) { printMessage(message); });
    journalPublishing(m_publishing);
    QObject::connect(&m_command, &AlarmCommand::statusChanged, &m_command,
                     [](const QString& status) { printMessage(status); });
}

void RunOutlets::stop()
{
    m_publishing.stop();
    m_command.stop();
}
