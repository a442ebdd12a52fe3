#include "history/LineParser.h"

#include "core/Types.h"
#include "history/HistorySeries.h"
#include "history/WallTime.h"

#include <QTime>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {
// "12:00 AM" is midnight and "12:00 PM" noon on a 12-hour clock.
constexpr int kHalfDayHours = 12;
// A field's digits: hours, minutes and seconds have one or two, milliseconds up to three.
constexpr int kFieldDigits = 2;
constexpr int kMillisDigits = 3;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool equalNoCase(std::string_view text, const QByteArray& other)
{
    if (text.size() != static_cast<std::size_t>(other.size()))
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(other[static_cast<qsizetype>(i)])))
            return false;
    return true;
}

std::optional<float> parseNumber(std::string_view text)
{
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
        return std::nullopt;
    return static_cast<float>(v);
}
} // namespace

std::optional<LineParser::Fields> LineParser::compile(const QString& format)
{
    Fields fields;
    // Just after the marker: the blank that set it apart goes with it.
    bool afterMarker = false;
    for (const TimeFormatPiece& piece : splitTimeFormat(format)) {
        const QChar c = piece.letter;
        if (c.isNull()) {
            const bool blank = piece.text.trimmed().isEmpty() && piece.source == piece.text;
            if (!(blank && afterMarker))
                fields.push_back({Kind::Literal, piece.text.toUtf8()});
            afterMarker = false;
            continue;
        }
        afterMarker = false;
        if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
            // The marker is read apart from the fields; the blank before it goes too.
            if (!fields.empty() && fields.back().kind == Kind::Literal &&
                fields.back().text.trimmed().isEmpty())
                fields.pop_back();
            afterMarker = true;
            continue;
        }
        Kind kind = Kind::Literal;
        if (c == QLatin1Char('H') || c == QLatin1Char('h'))
            kind = Kind::Hour;
        else if (c == QLatin1Char('m'))
            kind = Kind::Minute;
        else if (c == QLatin1Char('s'))
            kind = Kind::Second;
        else if (c == QLatin1Char('z'))
            kind = Kind::Millis;
        else
            return std::nullopt; // a time zone, which QLocale reads in its own way
        if (kind != Kind::Millis && piece.count > 2)
            return std::nullopt;
        fields.push_back({kind, {}});
    }
    return fields;
}

LineParser::LineParser(const DataFileFormats& formats) : m_locale(formats.locale), m_format(formats.time)
{
    const std::optional<Fields> own = compile(formats.time);
    m_compiled = own.has_value();
    if (own)
        m_forms.push_back(*own);
    // The form most desktops write, for a file from another machine or another language.
    m_forms.push_back(*compile(QStringLiteral("H:m:s")));

    const auto addMarker = [this](const QString& text, bool pm) {
        const QByteArray bytes = text.trimmed().toUtf8();
        if (!bytes.isEmpty())
            m_markers.push_back({bytes, pm});
    };
    addMarker(formats.locale.amText(), false);
    addMarker(formats.locale.pmText(), true);
    addMarker(QStringLiteral("AM"), false);
    addMarker(QStringLiteral("PM"), true);
}

std::optional<int> LineParser::readFields(const Fields& fields, std::string_view text, bool twelveHour)
{
    int hour = -1;
    int minute = -1;
    int second = -1;
    std::size_t at = 0;
    for (const Field& field : fields) {
        if (field.kind == Kind::Literal) {
            const std::string_view lit(field.text.constData(), static_cast<std::size_t>(field.text.size()));
            if (text.substr(at, lit.size()) != lit)
                return std::nullopt;
            at += lit.size();
            continue;
        }
        const int most = field.kind == Kind::Millis ? kMillisDigits : kFieldDigits;
        int value = 0;
        int digits = 0;
        while (digits < most && at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0)
            return std::nullopt;
        if (field.kind == Kind::Hour)
            hour = value;
        else if (field.kind == Kind::Minute)
            minute = value;
        else if (field.kind == Kind::Second)
            second = value;
        // Milliseconds: the series counts whole seconds.
    }
    // A time needs all three: "21:05" could be a time without seconds or one without hours.
    if (at != text.size() || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    if (twelveHour) {
        if (hour < 1 || hour > kHalfDayHours)
            return std::nullopt;
        hour %= kHalfDayHours;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return static_cast<int>(hour * kSecondsPerHour + minute * kSecondsPerMinute + second);
}

std::optional<bool> LineParser::takeMarker(std::string_view& time) const
{
    for (const Marker& marker : m_markers) {
        const auto size = static_cast<std::size_t>(marker.text.size());
        if (time.size() <= size)
            continue;
        if (equalNoCase(time.substr(time.size() - size), marker.text))
            time = trimmed(time.substr(0, time.size() - size));
        else if (equalNoCase(time.substr(0, size), marker.text))
            time = trimmed(time.substr(size));
        else
            continue;
        return marker.pm;
    }
    return std::nullopt;
}

std::optional<int> LineParser::parseTime(std::string_view text) const
{
    std::string_view time = trimmed(text);
    // A marker before or after the time, set apart by a blank or not ("9:05:03 PM", "PM 9:05:03").
    std::optional<bool> pm;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!time.empty() && !(isDigit(time.front()) && isDigit(time.back())))
        pm = takeMarker(time);
    for (const Fields& form : m_forms)
        if (const auto t = readFields(form, time, pm.has_value()))
            return *t + (pm.value_or(false) ? kHalfDayHours * static_cast<int>(kSecondsPerHour) : 0);
    // The slow way, only for formats the fields above do not cover and for times in other digits than
    // ASCII's (a Persian desktop writes "۹:۰۵:۰۳"), which only QLocale knows.
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (m_compiled && std::all_of(text.begin(), text.end(), isAscii))
        return std::nullopt;
    const QTime qtime =
        m_locale.toTime(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), m_format);
    if (!qtime.isValid())
        return std::nullopt;
    return qtime.msecsSinceStartOfDay() / 1000;
}

std::optional<DataLine> LineParser::parse(std::string_view line) const
{
    // The three numbers are the last three fields; the time is all before them.
    std::size_t cuts[3];
    std::size_t end = line.size();
    for (std::size_t& cut : cuts) {
        const std::size_t comma = line.rfind(',', end == 0 ? 0 : end - 1);
        if (comma == std::string_view::npos || end == 0)
            return std::nullopt;
        cut = comma;
        end = comma;
    }
    const auto hi = parseNumber(line.substr(cuts[0] + 1));
    const auto lo = parseNumber(line.substr(cuts[1] + 1, cuts[0] - cuts[1] - 1));
    const auto temp = parseNumber(line.substr(cuts[2] + 1, cuts[1] - cuts[2] - 1));
    if (!hi || !lo || !temp)
        return std::nullopt;
    const auto second = parseTime(line.substr(0, cuts[2]));
    if (!second)
        return std::nullopt;
    const float t = isFailedReading(*temp) ? HistorySeries::kFailed : *temp;
    return DataLine{*second, t, *lo, *hi};
}
