#include "datafile/DataFileFormat.h"

#include "core/FormatTemp.h"
#include "core/RomCodeText.h"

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

QString dailyFolder(const QString& dataDir)
{
    return dataDir + QStringLiteral("DATA/");
}

QString dailyFilePath(const QString& folder, const DataFileFormats& formats, const QDate& day)
{
    return folder + dataFileDateName(formats.locale, day, formats.shortDate) + QStringLiteral(".csv");
}

QString sensorDailyFolder(const QString& dataDir, const LineSensor& sensor)
{
    if (sensor.primary)
        return dailyFolder(dataDir);
    if (!isRomCodeText(sensor.rom))
        return {};
    return dailyFolder(dataDir) + sensor.rom + u'/';
}

QString userSensorFilePath(const QString& userFile, const LineSensor& sensor)
{
    if (sensor.primary)
        return userFile;
    if (!isRomCodeText(sensor.rom))
        return {};
    // The extension is what follows the last dot of the file's own name, never a dot in a folder's.
    const qsizetype nameStart = userFile.lastIndexOf(u'/') + 1;
    const qsizetype dot = userFile.lastIndexOf(u'.');
    const qsizetype cut = dot > nameStart ? dot : userFile.size();
    return userFile.left(cut) + u'-' + sensor.rom + userFile.mid(cut);
}

std::vector<TimeFormatPiece> splitTimeFormat(const QString& format)
{
    const auto isFieldLetter = [](QChar c) {
        return c == QLatin1Char('h') || c == QLatin1Char('H') || c == QLatin1Char('m') ||
               c == QLatin1Char('s') || c == QLatin1Char('z') || c == QLatin1Char('t');
    };
    const auto isMarker = [](QChar c) { return c == QLatin1Char('A') || c == QLatin1Char('a'); };
    const auto isMarkerEnd = [](QChar c) { return c == QLatin1Char('P') || c == QLatin1Char('p'); };

    std::vector<TimeFormatPiece> pieces;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype end = close < 0 ? n : close + 1;
            // Two quotes in a row stand for one quote.
            const QString inner =
                close == i + 1 ? QStringLiteral("'") : format.mid(i + 1, (close < 0 ? n : close) - i - 1);
            pieces.push_back({QChar(), 0, inner, format.mid(i, end - i)});
            i = end;
            continue;
        }
        if (isMarker(c)) {
            const qsizetype length = i + 1 < n && isMarkerEnd(format.at(i + 1)) ? 2 : 1;
            pieces.push_back({c, 1, {}, format.mid(i, length)});
            i += length;
            continue;
        }
        if (isFieldLetter(c)) {
            qsizetype run = 1;
            while (i + run < n && format.at(i + run) == c)
                ++run;
            pieces.push_back({c, run, {}, format.mid(i, run)});
            i += run;
            continue;
        }
        pieces.push_back({QChar(), 0, QString(c), QString(c)});
        ++i;
    }
    return pieces;
}

QString timeFormatWithoutZone(const QString& format)
{
    const auto isOpening = [](const QString& s) {
        return s == QLatin1String("(") || s == QLatin1String("[");
    };
    const auto closing = [](const QString& s) {
        return s == QLatin1String("(") ? QStringLiteral(")") : QStringLiteral("]");
    };
    const auto isBlank = [](const TimeFormatPiece& p) {
        return p.letter.isNull() && p.source.size() == 1 && p.source.at(0).isSpace();
    };

    const std::vector<TimeFormatPiece> pieces = splitTimeFormat(format);
    QString out;
    bool blankDue = false; // a blank stood next to a removed zone and may be needed between what remains
    const auto append = [&](const QString& part) {
        if (blankDue && !out.isEmpty())
            out += QLatin1Char(' ');
        blankDue = false;
        out += part;
    };

    for (std::size_t i = 0; i < pieces.size();) {
        const TimeFormatPiece& piece = pieces[i];
        if (piece.letter != QLatin1Char('t')) {
            if (!(isBlank(piece) && blankDue))
                append(piece.source);
            ++i;
            continue;
        }

        // A time-zone field ("t" to "tttt"): drop it with the blanks before and after it.
        ++i;
        while (!out.isEmpty() && out.back().isSpace()) {
            out.chop(1);
            blankDue = true;
        }
        std::size_t next = i;
        while (next < pieces.size() && isBlank(pieces[next]))
            ++next;
        if (next > i)
            blankDue = true;
        // "(t)" or "[t]": the brackets go with the zone.
        if (!out.isEmpty() && isOpening(out.right(1)) && next < pieces.size() &&
            pieces[next].letter.isNull() && pieces[next].source == closing(out.right(1))) {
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
