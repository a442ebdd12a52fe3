#include "metrics/MetricsExport.h"

#include "core/Clock.h"
#include "core/Texts.h"
#include "metrics/MetricsEndpoint.h"
#include "metrics/TextFile.h"
#include "plugin/PublishingPlugin.h"

#include <QHostAddress>

MetricsExport::MetricsExport(Clock& clock, QString version, QObject* parent)
    : QObject(parent), m_clock(clock), m_version(std::move(version)), m_table(clock)
{
    connect(&m_table, &SensorTable::changed, this, &MetricsExport::writeTextFile);
}

MetricsExport::~MetricsExport() = default;

QByteArray MetricsExport::text() const
{
    return exposition(m_table.samples(), m_version, m_clock.now());
}

quint16 MetricsExport::port() const
{
    return m_server ? m_server->port() : 0;
}

QString MetricsExport::update(const MetricsSettings& settings)
{
    const bool endpointChanged = settings.Use != m_settings.Use || settings.Address != m_settings.Address ||
                                 settings.Port != m_settings.Port || (settings.Use && !m_server);
    if (settings.TextFile != m_settings.TextFile)
        m_textFileFailing = false;
    m_settings = settings;
    if (!endpointChanged)
        return {};
    m_server.reset();
    if (!settings.Use)
        return {};
    const QHostAddress address(settings.Address);
    if (address.isNull())
        return Texts::MetricsBadAddress.arg(settings.Address);
    const PublishingPlugin& plugin = PublishingPlugin::get();
    if (!plugin.newMetricsServer)
        return Texts::MetricsListenFailed.arg(settings.Address).arg(settings.Port).arg(plugin.error);
    std::unique_ptr<MetricsEndpoint> server(plugin.newMetricsServer(m_clock, [this] { return text(); }));
    const QString problem = server->start(address, static_cast<quint16>(settings.Port));
    if (!problem.isEmpty())
        return Texts::MetricsListenFailed.arg(settings.Address).arg(settings.Port).arg(problem);
    m_server = std::move(server);
    return {};
}

void MetricsExport::writeTextFile()
{
    if (!m_settings.Use || m_settings.TextFile.isEmpty())
        return;
    const QString problem = replaceTextFile(m_settings.TextFile, text());
    if (problem.isEmpty()) {
        m_textFileFailing = false;
        return;
    }
    if (std::exchange(m_textFileFailing, true))
        return;
    emit textFileFailed(Texts::MetricsTextFileFailed.arg(m_settings.TextFile, problem));
}
