#include "history/CsvExport.h"

#include "core/Texts.h"
#include "datafile/DataFileFormat.h"

#include <QByteArray>

#include <algorithm>

namespace {
// Bytes collected before each write: large enough that a month's export makes few system calls.
constexpr qsizetype kChunkBytes = 1 << 20;

void appendTwo(QByteArray& out, int value)
{
    out.append(static_cast<char>('0' + value / 10));
    out.append(static_cast<char>('0' + value % 10));
}

// The date's text is made once a day, not once a line.
struct DateText
{
    WallSeconds day = -1;
    QByteArray text;
};

void appendDateTime(QByteArray& out, WallSeconds t, DateText& date)
{
    if (dayStart(t) != date.day) {
        date.day = dayStart(t);
        date.text = wallDate(t).toString(Qt::ISODate).toLatin1();
    }
    const auto second = static_cast<int>(t - date.day);
    out.append(date.text);
    out.append('T');
    appendTwo(out, second / 3600);
    out.append(':');
    appendTwo(out, second / 60 % 60);
    out.append(':');
    appendTwo(out, second % 60);
}

// Writes `chunk` once it is large, or whatever it holds with `last`; false when the device would not take it.
bool flush(QByteArray& chunk, QIODevice& out, bool last = false)
{
    if (!last && chunk.size() < kChunkBytes)
        return true;
    const bool written = out.write(chunk) == chunk.size();
    chunk.clear();
    return written;
}

// Where each sensor's export stands: the next reading and the end of its readings in the span.
struct Cursor
{
    const HistorySeries* series;
    std::size_t next;
    std::size_t stop;
    bool done() const { return next >= stop; }
    WallSeconds time() const { return series->timeAt(next); }
};

std::vector<Cursor> cursors(const std::vector<CsvSeries>& sensors, WallSeconds from, WallSeconds to)
{
    std::vector<Cursor> all;
    all.reserve(sensors.size());
    for (const CsvSeries& s : sensors)
        all.push_back({s.series, s.series->lowerBound(from), s.series->lowerBound(to)});
    return all;
}

// The earliest time among the readings still to come; false when none is left.
bool earliest(const std::vector<Cursor>& all, WallSeconds& t)
{
    bool any = false;
    for (const Cursor& c : all) {
        if (!c.done() && (!any || c.time() < t)) {
            t = c.time();
            any = true;
        }
    }
    return any;
}
} // namespace

QByteArray quotedCsvField(const QString& text)
{
    QByteArray field = text.toUtf8();
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

bool writeLongCsv(const std::vector<CsvSeries>& sensors, WallSeconds from, WallSeconds to, QIODevice& out)
{
    QByteArray chunk = Texts::HistoryLongCsvHeader.toUtf8() + "\r\n";
    std::vector<QByteArray> who; // each sensor's ROM code and name, made once
    who.reserve(sensors.size());
    for (const CsvSeries& s : sensors)
        who.push_back(',' + s.rom.toUtf8() + ',' + quotedCsvField(s.name) + ',');
    DateText date;
    std::vector<Cursor> all = cursors(sensors, from, to);
    WallSeconds t = 0;
    while (earliest(all, t)) {
        for (std::size_t k = 0; k < all.size(); ++k) {
            Cursor& c = all[k];
            for (; !c.done() && c.time() == t; ++c.next) {
                const float temp = c.series->temps[c.next];
                const LimitStep& limits = c.series->limitsAt(c.next);
                appendDateTime(chunk, t, date);
                chunk.append(who[k]);
                if (!HistorySeries::isFailed(temp))
                    appendDataNumber(chunk, temp);
                chunk.append(',');
                appendDataNumber(chunk, limits.lo);
                chunk.append(',');
                appendDataNumber(chunk, limits.hi);
                chunk.append("\r\n");
            }
        }
        if (!flush(chunk, out))
            return false;
    }
    return flush(chunk, out, true);
}

bool writeWideCsv(const std::vector<CsvSeries>& sensors, WallSeconds from, WallSeconds to, QIODevice& out)
{
    QByteArray chunk = QByteArrayLiteral("datetime");
    for (const CsvSeries& s : sensors) {
        const bool shared = std::count_if(sensors.begin(), sensors.end(),
                                          [&s](const CsvSeries& o) { return o.name == s.name; }) > 1;
        chunk.append(',');
        chunk.append(quotedCsvField(shared ? QStringLiteral("%1 (%2)").arg(s.name, s.rom) : s.name));
    }
    chunk.append("\r\n");
    DateText date;
    std::vector<Cursor> all = cursors(sensors, from, to);
    WallSeconds t = 0;
    while (earliest(all, t)) {
        // One line for each reading a sensor has in this second, as many as the sensor with the most.
        bool more = true;
        while (more) {
            more = false;
            appendDateTime(chunk, t, date);
            for (Cursor& c : all) {
                chunk.append(',');
                if (c.done() || c.time() != t)
                    continue;
                const float temp = c.series->temps[c.next++];
                if (!HistorySeries::isFailed(temp))
                    appendDataNumber(chunk, temp);
                more = more || (!c.done() && c.time() == t);
            }
            chunk.append("\r\n");
        }
        if (!flush(chunk, out))
            return false;
    }
    return flush(chunk, out, true);
}

bool writeCsv(const HistorySeries& series, WallSeconds from, WallSeconds to, QIODevice& out)
{
    QByteArray chunk = Texts::HistoryCsvHeader.toUtf8() + "\r\n";
    DateText date;
    const std::size_t stop = series.lowerBound(to);
    for (std::size_t i = series.lowerBound(from); i < stop; ++i) {
        const LimitStep& limits = series.limitsAt(i);
        appendDateTime(chunk, series.timeAt(i), date);
        chunk.append(',');
        if (!HistorySeries::isFailed(series.temps[i]))
            appendDataNumber(chunk, series.temps[i]);
        chunk.append(',');
        appendDataNumber(chunk, limits.lo);
        chunk.append(',');
        appendDataNumber(chunk, limits.hi);
        chunk.append("\r\n");
        if (chunk.size() >= kChunkBytes) {
            if (out.write(chunk) != chunk.size())
                return false;
            chunk.clear();
        }
    }
    return out.write(chunk) == chunk.size();
}
