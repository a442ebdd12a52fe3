#include "datafile/DataFileFormat.h"

#include "core/FormatTemp.h"

#include <QStringView>

#include <charconv>
#include <cmath>

DataFileFormats DataFileFormats::system()
{
    const QLocale locale = QLocale::system();
    return {locale, locale.dateFormat(QLocale::ShortFormat),
            timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat))};
}

QString dataFileDateName(const QLocale& locale, const QDate& date, const QString& shortDateFormat)
{
    QString text = locale.toString(date, shortDateFormat);
    // A locale without a usable short format must still give a name, not a hidden ".csv".
    if (text.trimmed().isEmpty())
        text = date.toString(Qt::ISODate);

    QString name;
    name.reserve(text.size());
    // Whole code points, so a character outside the basic plane becomes one "-", not two.
    for (char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            name += QString::fromUcs4(&c, 1);
        else
            name += QLatin1Char('-');
    }
    return name;
}

QString timeFormatWithoutZone(const QString& format)
{
    const auto isOpening = [](QChar c) { return c == QLatin1Char('(') || c == QLatin1Char('['); };
    const auto closing = [](QChar c) { return c == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char(']'); };

    QString out;
    bool blankDue = false; // a blank stood next to a removed zone and may be needed between what remains
    qsizetype i = 0;
    const qsizetype n = format.size();
    const auto append = [&](QStringView part) {
        if (blankDue && !out.isEmpty())
            out += QLatin1Char(' ');
        blankDue = false;
        out += part;
    };

    while (i < n) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted literal text, copied whole: a "t" inside it is not a field.
            qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            end = end < 0 ? n : end + 1;
            append(QStringView(format).mid(i, end - i));
            i = end;
            continue;
        }
        if (c != QLatin1Char('t')) {
            if (c.isSpace() && blankDue) {
                ++i;
                continue;
            }
            append(QStringView(format).mid(i, 1));
            ++i;
            continue;
        }

        // A time-zone field ("t" to "tttt"): drop it with the blanks before and after it.
        while (i < n && format.at(i) == QLatin1Char('t'))
            ++i;
        while (!out.isEmpty() && out.back().isSpace()) {
            out.chop(1);
            blankDue = true;
        }
        qsizetype next = i;
        while (next < n && format.at(next).isSpace())
            ++next;
        if (next > i)
            blankDue = true;
        // "(t)" or "[t]": the brackets go with the zone.
        if (!out.isEmpty() && isOpening(out.back()) && next < n && format.at(next) == closing(out.back())) {
            out.chop(1);
            ++next;
            blankDue = false;
            while (!out.isEmpty() && out.back().isSpace()) {
                out.chop(1);
                blankDue = true;
            }
        }
        i = next;
    }
    return out;
}

void appendDataNumber(QByteArray& out, double value)
{
    // Within this of a whole number of tenths, rounding to tenths can only give that number, so it is
    // written from the integer without formatTemp's careful (and slow) digits.
    constexpr double kNearTenths = 1e-3;
    constexpr double kLargestFast = 1e15;
    const double scaled = value * 10;
    const double nearest = std::round(scaled);
    if (!std::isfinite(value) || std::fabs(scaled) >= kLargestFast ||
        std::fabs(scaled - nearest) > kNearTenths) {
        out.append(formatTemp(value).toLatin1());
        return;
    }
    auto tenths = static_cast<long long>(nearest);
    if (tenths < 0) {
        out.append('-'); // never "-0.0": a zero's tenths are not negative
        tenths = -tenths;
    }
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, tenths / 10);
    out.append(digits, end - digits);
    out.append('.');
    out.append(static_cast<char>('0' + tenths % 10));
}

QByteArray formatDataLine(const QString& timeText, double t, double lo, double hi)
{
    QByteArray line = timeText.toUtf8();
    for (const double value : {t, lo, hi}) {
        line.append(',');
        appendDataNumber(line, value);
    }
    line.append("\r\n");
    return line;
}

std::optional<qint64> ctrlZCutOffset(const QByteArray& tail, qint64 tailStart)
{
    const qsizetype at = tail.indexOf(kCtrlZ);
    if (at < 0)
        return std::nullopt;
    return tailStart + at;
}
