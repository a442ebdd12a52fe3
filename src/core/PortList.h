#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// One entry of the adapter's port list: its caption ("COM12", or the name the list gives the port:
// "w1 bus 1") and port number (12, 129).
struct PortEntry
{
    QString caption;
    std::uint8_t number;
};

// Splits the adapter's "COM1:COM3:COM12:COM129=w1 bus 1" text into entries, in order. An entry is "COM"
// followed by a number from 1 to 255, and after "=" the name the port is shown by; other entries, and
// empty ones, are skipped.
QList<PortEntry> parsePortList(const QString& text);
