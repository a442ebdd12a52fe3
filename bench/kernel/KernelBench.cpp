// One reading through the adapter library over each kind of serial adapter: how many readings of the run
// came back, the write-then-read round trips and the bytes a reading takes, and its time on a real line.
// The simulated DS2480B keeps the chip's own timing (line speed, 1-Wire slots, its one-byte buffer), so the
// time a reading takes over the pty is its line time; the passive adapter answers at once, so its line
// time is worked out from the characters it takes. A USB serial adapter adds a millisecond or more to each
// round trip (up to 16 ms with an FTDI bridge's default latency timer): the cycle counts one each.
#include "BusSimulator.h"
#include "KP36Kernel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Adapter = BusSimulator::Adapter;

constexpr double kBitsPerCharacter = 10; // start, eight data bits, stop
constexpr double kFast = 115200;
constexpr double kSlow = 9600;
// A passive adapter sends each reset as one character at 9600 bit/s, every time slot as one at 115200.
constexpr int kPassiveResetsPerReading = 2;
// The program waits out a 12-bit conversion between the two halves of a reading.
constexpr double kConversionMs = 750;
// What a USB serial bridge adds to each write-then-read round trip, at the least.
constexpr double kUsbRoundTripMs = 1;
constexpr int kReadings = 50;

// Arguments: the adapter (0 passive, 1 DS2480B) and the sensor's supply (0 own, 1 parasite).
void oneReading(benchmark::State& state)
{
    const auto adapter = state.range(0) == 1 ? Adapter::DS2480B : Adapter::Passive;
    BusSimulator bus(BusSimulator::Device::DS18B20, std::string(), adapter);
    bus.setParasitePower(state.range(1) == 1);
    bus.setTemperature(25.0625);
    ::setenv("KP36_PORTS", ("COM120=" + bus.path()).c_str(), 1);
    std::uint8_t scratchpad[8];
    if (kpInit(120) == 0) {
        state.SkipWithError("the simulated port did not open");
        return;
    }
    // The first conversion asks the sensor's supply over a DS2480B; the run measures the ones after it.
    kpConvertTempDS1820();
    bus.clearRecords();

    int read = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (kpConvertTempDS1820() != 0 && kpReadMemDS1820(scratchpad) != 0 && scratchpad[0] == 0x91)
            ++read;
        benchmark::DoNotOptimize(scratchpad);
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const auto n = static_cast<double>(state.iterations());
    const double out = bus.bytesIn() / n; // the simulator's input is what the host sent
    const double in = bus.bytesOut() / n;
    const double trips = bus.roundTrips() / n;
    state.counters["read"] = read;
    state.counters["of"] = n;
    state.counters["round_trips"] = trips;
    state.counters["bytes_sent"] = out;
    state.counters["bytes_received"] = in;
    state.counters["lost_bytes"] = bus.lostBytes() / n;

    double lineMs = spent.count() / n;
    if (adapter == Adapter::Passive) {
        // Every character is a reset or a slot: the line time is the bus time, at the UART's rates.
        lineMs = kPassiveResetsPerReading * kBitsPerCharacter / kSlow * 1000 +
                 (out - kPassiveResetsPerReading) * kBitsPerCharacter / kFast * 1000;
    }
    state.counters["line_ms"] = lineMs;
    state.counters["cycle_ms"] = kConversionMs + lineMs + trips * kUsbRoundTripMs;
    kpDone();
    ::unsetenv("KP36_PORTS");
}

} // namespace

BENCHMARK(oneReading)
    ->ArgNames({"ds2480b", "parasite"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(kReadings)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
