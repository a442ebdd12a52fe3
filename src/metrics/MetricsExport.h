#pragma once

#include "core/MetricsSettings.h"
#include "metrics/SensorTable.h"

#include <QObject>
#include <QString>

#include <memory>

class Clock;
class MetricsEndpoint;

// The export of the latest readings for Prometheus, as the settings say: the sensors' table fed by the
// measuring loop, the /metrics endpoint and the textfile written after every cycle. Lives on the
// program's event loop (the user-interface thread, or the run without a window's); only sink() is
// called from the measuring thread.
class MetricsExport : public QObject
{
    Q_OBJECT
public:
    // `version` goes into kp36_build_info.
    MetricsExport(Clock& clock, QString version, QObject* parent = nullptr);
    ~MetricsExport() override;

    ReadingSink& sink() { return m_table; }

    // Starts, moves or stops the endpoint and the textfile as `settings` say. Empty when that worked,
    // else what failed (the port in use): the program goes on without the endpoint.
    QString update(const MetricsSettings& settings);
    // The port listened on, 0 when none.
    quint16 port() const;
    // The exposition as a scrape gets it now.
    QByteArray text() const;

signals:
    // The textfile could not be written, said once until it has been written again.
    void textFileFailed(const QString& message);

private:
    void writeTextFile();

    Clock& m_clock;
    QString m_version;
    SensorTable m_table;
    MetricsSettings m_settings;
    std::unique_ptr<MetricsEndpoint> m_server; // from the publishing plugin, loaded when first needed
    bool m_textFileFailing = false;
};
