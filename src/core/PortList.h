#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// One entry of the adapter's port list: its caption ("COM12") and port number (12).
struct PortEntry
{
    QString caption;
    std::uint8_t number;
};

// Splits the adapter's "COM1:COM3:COM12" text into entries, in order. Entries that are not "COM"
// followed by a number from 1 to 255, and empty entries, are skipped.
QList<PortEntry> parsePortList(const QString& text);
