#include "history/CsvExport.h"

#include "core/Texts.h"
#include "datafile/DataFileFormat.h"

#include <QByteArray>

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
} // namespace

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
