#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// What the export knows of one sensor: its latest completed reading.
struct SensorSample
{
    QString sensor; // the ROM code
    QString name;
    // The latest reading succeeded and measuring goes on; only then is the temperature known.
    bool up = false;
    double celsius = 0.0;
    // The permitted-range alarm, when known (the sensor is up).
    std::optional<bool> alarm;
    // When the latest reading, good or failed, was taken; invalid before the first.
    QDateTime readAt;

    bool operator==(const SensorSample&) const = default;
};

// The Prometheus text exposition (format 0.0.4) of the sensors, in the order given, for the program of
// version `version` at time `now`: every metric with its HELP and TYPE lines, a failing sensor with
// up 0 and no temperature or alarm sample.
QByteArray exposition(const std::vector<SensorSample>& sensors, const QString& version, const QDateTime& now);

// A label value as the format writes it between its quotes: backslash, double quote and line feed
// escaped.
QByteArray escapedLabelValue(const QString& value);

// The Content-Type of the text exposition.
inline constexpr char kExpositionContentType[] = "text/plain; version=0.0.4; charset=utf-8";
