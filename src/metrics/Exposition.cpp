#include "metrics/Exposition.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace {
// A number as the format reads it: the shortest text that reads back to the same double, with a
// point whatever the locale.
QByteArray number(double v)
{
    if (std::isnan(v))
        return QByteArrayLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QByteArrayLiteral("+Inf") : QByteArrayLiteral("-Inf");
    char buffer[32];
    const auto [end, ec] = std::to_chars(std::begin(buffer), std::end(buffer), v);
    return ec == std::errc() ? QByteArray(buffer, end - buffer) : QByteArrayLiteral("NaN");
}

struct Family
{
    const char* name;
    const char* help;
    // The sample's value for the sensor, or none.
    std::function<std::optional<double>(const SensorSample&, const QDateTime& now)> value;
};

const Family kFamilies[] = {
    {"kp36_temperature_celsius", "Temperature of the sensor's latest good reading, in degrees Celsius.",
     [](const SensorSample& s, const QDateTime&) -> std::optional<double> {
         if (!s.up)
             return std::nullopt;
         return s.celsius;
     }},
    {"kp36_sensor_up", "1 while the sensor's latest reading succeeded and measuring goes on, else 0.",
     [](const SensorSample& s, const QDateTime&) -> std::optional<double> { return s.up ? 1.0 : 0.0; }},
    {"kp36_reading_age_seconds", "Seconds since the sensor's latest reading, good or failed.",
     [](const SensorSample& s, const QDateTime& now) -> std::optional<double> {
         if (!s.readAt.isValid())
             return std::nullopt;
         return static_cast<double>(s.readAt.msecsTo(now)) / 1000.0;
     }},
    {"kp36_alarm", "1 while the reading lies outside the sensor's watched permitted range, else 0.",
     [](const SensorSample& s, const QDateTime&) -> std::optional<double> {
         if (!s.up || !s.alarm)
             return std::nullopt;
         return *s.alarm ? 1.0 : 0.0;
     }},
};

void appendHeader(QByteArray& out, const char* name, const char* help)
{
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += " gauge\n";
}
} // namespace

QByteArray escapedLabelValue(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray exposition(const std::vector<SensorSample>& sensors, const QString& version, const QDateTime& now)
{
    QByteArray out;
    for (const Family& family : kFamilies) {
        appendHeader(out, family.name, family.help);
        for (const SensorSample& s : sensors) {
            const std::optional<double> v = family.value(s, now);
            if (!v)
                continue;
            out += family.name;
            out += "{sensor=\"";
            out += escapedLabelValue(s.sensor);
            out += "\",name=\"";
            out += escapedLabelValue(s.name);
            out += "\"} ";
            out += number(*v);
            out += '\n';
        }
    }
    appendHeader(out, "kp36_build_info", "The program's version; always 1.");
    out += "kp36_build_info{version=\"";
    out += escapedLabelValue(version);
    out += "\"} 1\n";
    return out;
}
