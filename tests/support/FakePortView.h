/*
 * Keeps the latest text of each panel and the checked port, but logs only checking and unchecking,
 * so a test can verify their order.
 */
#pragma once

#include "PortView.h"

#include <QStringList>

// Records what port opening and detection do to the main window.
class FakePortView : public PortView
{
public:
    QStringList log;
    // The placeholder tells a panel that was never set from one set to an empty text.
    QString sensorPanel = QStringLiteral("(unchanged)");
    QString portPanel = QStringLiteral("(unchanged)");
    int checkedPort = -1; // -1: none checked

    void uncheckAllPorts() override
    {
        log << QStringLiteral("uncheck");
        checkedPort = -1;
    }
    void checkPort(std::uint8_t port) override
    {
        log << QStringLiteral("check %1").arg(int{port});
        checkedPort = port;
    }
    void setSensorPanel(const QString& text) override { sensorPanel = text; }
    void setPortPanel(const QString& text) override { portPanel = text; }
};
