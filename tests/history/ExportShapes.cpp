// Writes the exports of a small span of four sensors into the folder named on the command line (one.csv,
// long.csv, wide.csv), for check_export_shapes.py to read back as a spreadsheet program would.
#include "history/CsvExport.h"

#include <QFile>

#include <cstdio>

namespace {
bool save(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && write(file);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: history_export_shapes FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]) + u'/';
    const WallSeconds nine = wallSeconds(QDate(2026, 12, 15), 9 * 3600);
    // A: two readings in one second, a failure, a new permitted range; B and C share a name; D has none
    // in the span. The span is 09:00:00 .. 09:00:10, so C's readings at 08:59:59 and 09:00:10 are outside.
    HistorySeries a;
    a.append(nine, 20.0f, -55.0f, 125.0f);
    a.append(nine, 20.1f, -55.0f, 125.0f);
    a.append(nine + 1, HistorySeries::kFailed, -55.0f, 125.0f);
    a.append(nine + 2, 21.5f, 10.0f, 30.0f);
    HistorySeries b;
    b.append(nine + 1, -3.5f, -55.0f, 125.0f);
    b.append(nine + 3, -4.0f, -55.0f, 125.0f);
    HistorySeries c;
    c.append(nine - 1, 4.0f, -55.0f, 125.0f);
    c.append(nine + 3, 5.0f, -55.0f, 125.0f);
    c.append(nine + 10, 6.0f, -55.0f, 125.0f);
    HistorySeries d;
    d.append(nine + 20, 7.0f, -55.0f, 125.0f);
    const std::vector<CsvSeries> sensors = {
        {QStringLiteral("28FF0A1B2C3D4E5F"), QStringLiteral("Кухня, \"север\""), &a},
        {QStringLiteral("10000801B2C3D4E5"), QStringLiteral("Улица"), &b},
        {QStringLiteral("28AA000000000001"), QStringLiteral("Улица"), &c},
        {QStringLiteral("28BB000000000002"), QStringLiteral("Подвал\r\nправый"), &d},
    };
    const WallSeconds from = nine;
    const WallSeconds to = nine + 10;
    const bool written = save(folder + QStringLiteral("one.csv"),
                              [&](QIODevice& out) { return writeCsv(a, from, to, out); }) &&
                         save(folder + QStringLiteral("long.csv"),
                              [&](QIODevice& out) { return writeLongCsv(sensors, from, to, out); }) &&
                         save(folder + QStringLiteral("wide.csv"),
                              [&](QIODevice& out) { return writeWideCsv(sensors, from, to, out); });
    return written ? 0 : 1;
}
