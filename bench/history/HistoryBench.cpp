// The history window's speed and memory goals on a month of readings logged every cycle:
//   - opening the month (reading its 31 daily files) takes under a second, and the readings take under
//     100 MB (the counter "series_MB"; "peak_rss_MB" is the whole process at its peak, files included);
//   - so does opening the month of four sensors (BM_OpenMonthOfFourSensors: 124 files, 14 million lines),
//     on two processors too (`taskset -c 0,1`);
//   - a zoom or pan step (decimating and drawing the chart image) takes under 16 ms;
//   - following the file costs what the new lines cost (BM_FollowNewLines reads 2 lines per poll).
#include "history/HistoryReader.h"
#include "history/LiveFollower.h"
#include "history/LoggedSensors.h"
#include "historyui/HistoryChartImage.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>

namespace {
// One reading every 750 ms: 115 200 lines a day.
constexpr int kLinesPerDay = 86400 * 4 / 3;
constexpr int kDays = 31;
// The day whose file has the other form, hours of one digit before 10:00, as another desktop writes them.
constexpr int kOtherFormDay = 14;
const QDate kFirstDay(2026, 11, 1);

DataFileFormats formats()
{
    return {QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("dd.MM.yyyy"),
            QStringLiteral("HH:mm:ss")};
}

// A month of daily files in `folder`, in the form a Russian desktop writes ("09:05:03"), but for one day in
// the other form ("9:05:03"): a daily wave with noise `offset` degrees up, a failed hour on the 10th and one
// spike of a single reading on the 20th.
void writeMonth(const QString& folder, const DataFileFormats& formats, double offset)
{
    for (int d = 0; d < kDays; ++d) {
        QFile file(dailyFilePath(folder, formats, kFirstDay.addDays(d)));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray bytes;
        bytes.reserve(qsizetype{kLinesPerDay} * 28);
        char line[64];
        for (int i = 0; i < kLinesPerDay; ++i) {
            const int ms = i * 750;
            const int s = ms / 1000;
            double t = offset + 20.0 + 5.0 * std::sin(s * 2 * M_PI / 86400) + 0.1 * ((i * 7919) % 11 - 5);
            if (d == 9 && s >= 3 * 3600 && s < 4 * 3600)
                t = 1000.0;
            if (d == 19 && i == kLinesPerDay / 2)
                t = 60.0;
            const int hourDigits = d == kOtherFormDay ? 1 : 2;
            const int n = std::snprintf(line, sizeof line, "%0*d:%02d:%02d,%.1f,10.0,30.0\r\n", hourDigits,
                                        s / 3600, s / 60 % 60, s % 60, t);
            bytes.append(line, n);
        }
        file.write(bytes);
    }
}

// The month's data folder, written once per run.
class Month
{
public:
    Month() : reader(formats())
    {
        folder = dir.path() + QLatin1Char('/');
        writeMonth(folder, reader.formats(), 0.0);
    }

    QTemporaryDir dir;
    QString folder;
    HistoryReader reader;
};

// The program's data folder after a month of four sensors on the bus: the primary's daily files where a
// one-sensor program keeps them, each other's in its ROM code's folder.
class FourSensors
{
public:
    FourSensors() : reader(formats())
    {
        files.dataDir = dir.path() + QLatin1Char('/');
        const QString roms[] = {QString(), QStringLiteral("28FF0A1B2C3D4E5F"),
                                QStringLiteral("28FF0A1B2C3D4E60"), QStringLiteral("10000801B2C3D4E5")};
        for (int k = 0; k < 4; ++k) {
            const QString folder = sensorDailyFolder(files.dataDir, {roms[k], k == 0});
            if (!QDir().mkpath(folder))
                std::abort();
            writeMonth(folder, reader.formats(), 3.0 * k);
        }
    }

    QTemporaryDir dir;
    LoggedFiles files;
    HistoryReader reader;
};

Month& month()
{
    static Month m;
    return m;
}

double peakRssMb()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_OpenMonth(benchmark::State& state)
{
    Month& m = month();
    const double before = peakRssMb();
    std::size_t bytes = 0;
    for (auto _ : state) {
        ReadResult read = m.reader.readDailyFiles(m.folder, kFirstDay, kFirstDay.addDays(kDays - 1));
        bytes = read.series.times.capacity() * sizeof(std::int32_t) +
                read.series.temps.capacity() * sizeof(float) +
                read.series.limits.capacity() * sizeof(LimitStep);
        benchmark::DoNotOptimize(read.series.size());
        state.counters["lines"] = static_cast<double>(read.series.size());
        // Every line of both forms is read: 0.
        state.counters["skipped"] = static_cast<double>(read.skipped);
    }
    state.counters["series_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_growth_MB"] = peakRssMb() - before;
}
BENCHMARK(BM_OpenMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening a month in the window with four sensors checked: listing them and reading the four months.
void BM_OpenMonthOfFourSensors(benchmark::State& state)
{
    static FourSensors four;
    const double before = peakRssMb();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const LoggedRead read =
            readLogged(four.reader, four.files, kFirstDay, kFirstDay.addDays(kDays - 1),
                       [](const std::vector<LoggedSensor>&, std::size_t) { return true; });
        bytes = 0;
        double lines = 0;
        double skipped = 0;
        for (const ReadResult& r : read.reads) {
            bytes += r.series.times.capacity() * sizeof(std::int32_t) +
                     r.series.temps.capacity() * sizeof(float) +
                     r.series.limits.capacity() * sizeof(LimitStep);
            lines += static_cast<double>(r.series.size());
            skipped += static_cast<double>(r.skipped);
        }
        state.counters["sensors"] = static_cast<double>(read.sensors.size());
        state.counters["lines"] = lines;
        state.counters["skipped"] = skipped;
    }
    state.counters["series_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_growth_MB"] = peakRssMb() - before;
}
BENCHMARK(BM_OpenMonthOfFourSensors)->Unit(benchmark::kMillisecond)->Iterations(3);

const HistorySeries& monthSeries()
{
    static const HistorySeries series =
        month().reader.readDailyFiles(month().folder, kFirstDay, kFirstDay.addDays(kDays - 1)).series;
    return series;
}

// One redraw of a 1000 x 500 chart after a zoom step: the span's share of the month is the argument, in
// per mille (1000: the whole month, the widest zoom).
void BM_ZoomStep(benchmark::State& state)
{
    const HistorySeries& series = monthSeries();
    const WallSeconds from = wallSeconds(kFirstDay);
    const WallSeconds whole = kDays * kSecondsPerDay;
    const WallSeconds shown = whole * state.range(0) / 1000;
    const HistoryChartStyle style{0x0080FF, 0xFF0000, 0x0000FF, QLocale(QLocale::Russian, QLocale::Russia)};
    WallSeconds shift = 0;
    for (auto _ : state) {
        // Each step pans a little, as a drag does, so no two images are alike.
        shift = (shift + kSecondsPerHour) % (whole - shown + 1);
        const QImage image = drawHistoryChart(series, from + shift, from + shift + shown, {1000, 500}, style);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ZoomStep)->Arg(1000)->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond);

// Following a file that gains two lines between polls reads those two lines only.
void BM_FollowNewLines(benchmark::State& state)
{
    Month& m = month();
    const QDate last = kFirstDay.addDays(kDays - 1);
    const QString path = dailyFilePath(m.folder, m.reader.formats(), last);
    ReadResult read = m.reader.readDailyFiles(m.folder, last, last);
    LiveFollower follower(m.reader, read.follow);
    QFile file(path);
    if (!file.open(QIODevice::Append))
        std::abort();
    const QByteArray lines = "23:59:59,21.0,10.0,30.0\r\n23:59:59,21.1,10.0,30.0\r\n";
    for (auto _ : state) {
        state.PauseTiming();
        file.write(lines);
        file.flush();
        state.ResumeTiming();
        benchmark::DoNotOptimize(follower.poll(read.series));
    }
}
BENCHMARK(BM_FollowNewLines)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The chart's labels need fonts, which need an application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
