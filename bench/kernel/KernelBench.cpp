// One reading through the adapter library over each kind of serial adapter: its time over a pty, the
// write-then-read round trips and the bytes it takes, and the time those bytes take on a real line.
// Over a pty the round trips cost microseconds; a USB serial adapter adds up to 16 ms to each, and the
// serial line's own speed sets a floor the counters below work out.
#include "BusSimulator.h"
#include "KP36Kernel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using Adapter = BusSimulator::Adapter;

constexpr double kBitsPerCharacter = 10; // start, eight data bits, stop
constexpr double kFast = 115200;
constexpr double kSlow = 9600;
// A passive adapter sends each reset as one character at 9600 bit/s, every time slot as one at 115200.
constexpr int kPassiveResetsPerReading = 2;
// The 1-Wire bus itself, the same behind either adapter: a reset and presence take about 1 ms, a time
// slot about 70 µs.
constexpr double kResetMs = 1.0;
constexpr double kSlotMs = 0.07;
// The program waits out a 12-bit conversion between the two halves of a reading.
constexpr double kConversionMs = 750;

// Arguments: the adapter (0 passive, 1 DS2480B) and the sensor's supply (0 own, 1 parasite).
void oneReading(benchmark::State& state)
{
    const auto adapter = state.range(0) == 1 ? Adapter::DS2480B : Adapter::Passive;
    BusSimulator bus(BusSimulator::Device::DS18B20, std::string(), adapter);
    bus.setParasitePower(state.range(1) == 1);
    bus.setTemperature(25.0625);
    ::setenv("KP36_PORTS", ("COM120=" + bus.path()).c_str(), 1);
    std::uint8_t scratchpad[8];
    if (kpInit(120) == 0 || kpConvertTempDS1820() == 0 || kpReadMemDS1820(scratchpad) == 0) {
        state.SkipWithError("the simulated port did not give a reading");
        return;
    }
    bus.clearRecords();

    for (auto _ : state) {
        if (kpConvertTempDS1820() == 0 || kpReadMemDS1820(scratchpad) == 0) {
            state.SkipWithError("a reading failed");
            break;
        }
        benchmark::DoNotOptimize(scratchpad);
    }
    const auto n = static_cast<double>(state.iterations());
    const double out = bus.bytesIn() / n; // the simulator's input is what the host sent
    const double in = bus.bytesOut() / n;
    state.counters["round_trips"] = bus.roundTrips() / n;
    state.counters["bytes_sent"] = out;
    state.counters["bytes_received"] = in;

    // The reading's bus activity: two resets and the slots of SKIP ROM, CONVERT T, SKIP ROM, READ
    // SCRATCHPAD and its nine bytes.
    const double busMs = 2 * kResetMs + (4 + 9) * 8 * kSlotMs;
    double lineMs = 0;
    if (adapter == Adapter::Passive) {
        // Every character is a reset or a slot: the line time is the bus time, at the UART's rates.
        lineMs = kPassiveResetsPerReading * kBitsPerCharacter / kSlow * 1000 +
                 (out - kPassiveResetsPerReading) * kBitsPerCharacter / kFast * 1000;
    } else {
        // The chip works the bus while the characters stream at 115200 bit/s in both directions: the
        // slower of the two sets the time, plus the last answer's way back.
        const double serialMs = out * kBitsPerCharacter / kFast * 1000;
        lineMs = std::max(serialMs, busMs) + kBitsPerCharacter / kFast * 1000;
    }
    state.counters["line_ms"] = lineMs;
    state.counters["cycle_ms"] = kConversionMs + lineMs;
    kpDone();
    ::unsetenv("KP36_PORTS");
}

} // namespace

BENCHMARK(oneReading)
    ->ArgNames({"ds2480b", "parasite"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
