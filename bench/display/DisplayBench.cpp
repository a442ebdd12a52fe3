// One full refreshDisplay composition: 140 readings, the permitted range watched (limit curves on), the
// temperature in range so no alarm interferes. Run with --benchmark_repetitions to get a median.
#include "core/ChartGeometry.h"
#include "core/History.h"
#include "display/Alarm.h"
#include "display/AlarmSound.h"
#include "display/DisplayRefresh.h"
#include "display/TemperatureIndicator.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {
struct SilentSound : AlarmSound
{
    void play() override {}
    void stop() override {}
};

struct Window : AlarmView, DisplayView
{
    void restoreAndRaise() override {}
    void showSignalUse(bool) override {}
    void showReadouts(const QString&, const QString&, const QString&) override {}
    void showThermometer(const QImage& image) override { benchmark::DoNotOptimize(image.constBits()); }
    // As the window's surface draws it on the expose that follows.
    void showChart(ChartContent content) override
    {
        for (int top = 0; top < ChartGeometry::kHeight; top += kChartStripRows) {
            drawChartRows(strip, top, content);
            benchmark::DoNotOptimize(strip.constBits());
        }
    }
    QImage strip{ChartGeometry::kWidth, kChartStripRows, QImage::Format_RGB32};
    void showProductTitle() override {}
};

void BM_UpdateGR(benchmark::State& run)
{
    ProgramState state;
    state.Measuring = 1;
    state.SignalUse = 1;
    state.shown().ControlT = 1;
    state.AutoScale = 1;
    state.shown().LoL = -20.0;
    state.shown().HiL = 20.0;
    state.shown().TempColor = 0x0080FF;
    state.LPTColor = 0xFF0000;
    state.HPTColor = 0x0000FF;
    state.NormalColor = 0xC4FFC4;
    for (int i = 0; i < 160; ++i) {
        recordValidReading(state.shown(), 15.0 * std::sin(i * 4.0 * M_PI / 140.0));
        advanceStatistics(state.shown());
    }
    TemperatureIndicator indicator;
    indicator.setSurface([](const QImage& image) { benchmark::DoNotOptimize(image.constBits()); });
    SilentSound sound;
    Window window;
    Alarm alarm(state, indicator, sound, window);
    DisplayRefresh display(state, indicator, alarm, window);

    for (auto _ : run)
        display.refreshDisplay();
}
BENCHMARK(BM_UpdateGR)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
