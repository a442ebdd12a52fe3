#include "history/LineParser.h"

#include "core/Types.h"
#include "history/HistorySeries.h"
#include "history/WallTime.h"

#include <QTime>

#include <cctype>
#include <charconv>

namespace {
// "12:00 AM" is midnight and "12:00 PM" noon on a 12-hour clock.
constexpr int kHalfDayHours = 12;

bool isFormatLetter(QChar c)
{
    return c == QLatin1Char('H') || c == QLatin1Char('h') || c == QLatin1Char('m') || c == QLatin1Char('s') ||
           c == QLatin1Char('z') || c == QLatin1Char('A') || c == QLatin1Char('a') || c == QLatin1Char('P') ||
           c == QLatin1Char('p') || c == QLatin1Char('t');
}

bool startsWithNoCase(std::string_view text, const QByteArray& prefix)
{
    if (prefix.isEmpty() || text.size() < static_cast<std::size_t>(prefix.size()))
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[static_cast<std::size_t>(i)])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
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

LineParser::LineParser(const DataFileFormats& formats)
    : m_locale(formats.locale), m_format(formats.time), m_am(formats.locale.amText().toUtf8()),
      m_pm(formats.locale.pmText().toUtf8())
{
    // The same fields QLocale's time formats use; anything else (a zone, an unknown letter) leaves the
    // reading to QLocale itself.
    const QString& f = formats.time;
    m_compiled = true;
    bool twelveHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f.at(i);
        qsizetype run = 1;
        while (i + run < f.size() && f.at(i + run) == c)
            ++run;
        Field field{Kind::Literal, 1, 2, {}};
        if (c == QLatin1Char('\'')) {
            const qsizetype end = f.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype stop = end < 0 ? f.size() : end;
            // Two quotes in a row stand for one quote.
            field.text = (stop == i + 1 ? QStringLiteral("'") : f.mid(i + 1, stop - i - 1)).toUtf8();
            i = end < 0 ? f.size() : end + 1;
            m_fields.push_back(field);
            continue;
        }
        if (!isFormatLetter(c)) {
            field.text = QString(c).toUtf8();
            m_fields.push_back(field);
            ++i;
            continue;
        }
        if (c == QLatin1Char('H')) {
            field.kind = Kind::Hour24;
        } else if (c == QLatin1Char('h')) {
            field.kind = Kind::Hour12;
        } else if (c == QLatin1Char('m')) {
            field.kind = Kind::Minute;
        } else if (c == QLatin1Char('s')) {
            field.kind = Kind::Second;
        } else if (c == QLatin1Char('z')) {
            field.kind = Kind::Millis;
            field.maxDigits = 3;
        } else if ((c == QLatin1Char('A') || c == QLatin1Char('a')) && run == 1 && i + 1 < f.size() &&
                   (f.at(i + 1) == QLatin1Char('P') || f.at(i + 1) == QLatin1Char('p'))) {
            field.kind = Kind::AmPm;
            twelveHour = true;
            run = 2;
        } else if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
            field.kind = Kind::AmPm;
            twelveHour = true;
        } else {
            m_compiled = false; // a time zone or a letter QLocale reads in its own way
            break;
        }
        if (field.kind != Kind::AmPm && field.kind != Kind::Millis && run == 2)
            field.minDigits = 2;
        if (field.kind != Kind::AmPm && field.kind != Kind::Millis && run > 2)
            m_compiled = false;
        m_fields.push_back(field);
        i += run;
    }
    // Without AM or PM, "h" counts the hours of the whole day, as QLocale takes it.
    if (!twelveHour)
        for (Field& field : m_fields)
            if (field.kind == Kind::Hour12)
                field.kind = Kind::Hour24;
}

std::optional<int> LineParser::parseCompiled(std::string_view text) const
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::optional<bool> pm;
    bool hour12 = false;
    std::size_t at = 0;
    for (const Field& field : m_fields) {
        if (field.kind == Kind::Literal) {
            const std::string_view lit(field.text.constData(), static_cast<std::size_t>(field.text.size()));
            if (text.substr(at, lit.size()) != lit)
                return std::nullopt;
            at += lit.size();
            continue;
        }
        if (field.kind == Kind::AmPm) {
            const std::string_view rest = text.substr(at);
            if (startsWithNoCase(rest, m_am)) {
                pm = false;
                at += static_cast<std::size_t>(m_am.size());
            } else if (startsWithNoCase(rest, m_pm)) {
                pm = true;
                at += static_cast<std::size_t>(m_pm.size());
            } else {
                return std::nullopt;
            }
            continue;
        }
        int value = 0;
        int digits = 0;
        while (digits < field.maxDigits && at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits < field.minDigits)
            return std::nullopt;
        switch (field.kind) {
        case Kind::Hour24:
            hour = value;
            break;
        case Kind::Hour12:
            hour = value;
            hour12 = true;
            break;
        case Kind::Minute:
            minute = value;
            break;
        case Kind::Second:
            second = value;
            break;
        default:
            break; // milliseconds: the series counts whole seconds
        }
    }
    if (at != text.size())
        return std::nullopt;
    if (hour12) {
        if (hour < 1 || hour > kHalfDayHours)
            return std::nullopt;
        hour %= kHalfDayHours;
        if (pm.value_or(false))
            hour += kHalfDayHours;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return static_cast<int>(hour * kSecondsPerHour + minute * kSecondsPerMinute + second);
}

std::optional<int> LineParser::parseTime(std::string_view text) const
{
    if (m_compiled)
        if (const auto t = parseCompiled(text))
            return t;
    // The slow way, only for formats the fields above do not cover and for lines they do not read.
    const QTime time =
        m_locale.toTime(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), m_format);
    if (!time.isValid())
        return std::nullopt;
    return time.msecsSinceStartOfDay() / 1000;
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
