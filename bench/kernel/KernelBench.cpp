// The time of one reading through the adapter library, and the write-then-read round trips it takes.
// Over a pty the round trips cost microseconds; a USB serial adapter adds up to 16 ms to each.
#include "BusSimulator.h"
#include "KP36Kernel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void oneReading(benchmark::State& state)
{
    BusSimulator bus(BusSimulator::Device::DS18B20);
    bus.setTemperature(25.0625);
    ::setenv("KP36_PORTS", ("COM120=" + bus.path()).c_str(), 1);
    if (kpInit(120) == 0) {
        state.SkipWithError("the simulated port did not open");
        return;
    }
    bus.clearRecords();

    std::uint8_t scratchpad[8];
    for (auto _ : state) {
        if (kpConvertTempDS1820() == 0 || kpReadMemDS1820(scratchpad) == 0) {
            state.SkipWithError("a reading failed");
            break;
        }
        benchmark::DoNotOptimize(scratchpad);
    }
    state.counters["round_trips_per_reading"] =
        static_cast<double>(bus.roundTrips()) / static_cast<double>(state.iterations());
    kpDone();
    ::unsetenv("KP36_PORTS");
}

} // namespace

BENCHMARK(oneReading)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
