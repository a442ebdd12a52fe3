// Readings through the adapter library over each kind of serial adapter: how many readings of the run
// came back, the write-then-read round trips and the bytes a cycle takes, and its time on a real line.
// The simulated DS2480B keeps the chip's own timing (line speed, 1-Wire slots, its one-byte buffer), so the
// time a cycle takes over the pty is its line time; the passive adapter answers at once, so its line
// time is worked out from the characters it takes. A USB serial adapter adds a millisecond or more to each
// round trip (up to 16 ms with an FTDI bridge's default latency timer): the cycle counts one each.
//
// A cycle is what the program does each time: one conversion for the bus, waited out, then each sensor's
// scratchpad. With one sensor, today's calls (SKIP ROM); with several, one bulk conversion (kpConvertAll)
// and each scratchpad by MATCH ROM (kpReadMemROM). The floor is the conversion and the line time of the
// bytes a cycle cannot do without.
#include "BusSimulator.h"
#include "KP36Kernel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Adapter = BusSimulator::Adapter;
using Device = BusSimulator::Device;

constexpr double kBitsPerCharacter = 10; // start, eight data bits, stop
constexpr double kFast = 115200;
constexpr double kSlow = 9600;
// The program waits out a 12-bit conversion between the two halves of a cycle.
constexpr double kConversionMs = 750;
// What a USB serial bridge adds to each write-then-read round trip, at the least.
constexpr double kUsbRoundTripMs = 1;
constexpr int kCycles = 50;
constexpr int kManySensorCycles = 10;

// The bytes of the 1-Wire transactions of a cycle: a conversion (SKIP ROM, CONVERT T) and a scratchpad
// read (one sensor: SKIP ROM; several: MATCH ROM and the code), each the command and nine bytes read.
constexpr int kConversionBytes = 2;
constexpr int kSkipReadBytes = 2 + 9;
constexpr int kMatchReadBytes = 1 + 8 + 1 + 9;

double characterMs(double rate)
{
    return kBitsPerCharacter / rate * 1000;
}

// The least line time of a cycle of `sensors`. A passive adapter: a reset is one character at 9600 bit/s,
// each bit one at 115200. A DS2480B at 9600 bit/s: a reset command and each byte one character, the
// chip's mode switches left out.
double floorLineMs(Adapter adapter, int sensors)
{
    const int transactions = 1 + sensors;
    const int bytes = kConversionBytes + sensors * (sensors == 1 ? kSkipReadBytes : kMatchReadBytes);
    if (adapter == Adapter::Passive)
        return transactions * characterMs(kSlow) + bytes * 8 * characterMs(kFast);
    return (transactions + bytes) * characterMs(kSlow);
}

std::u16string romText(const BusSimulator::Rom& rom)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::u16string text;
    for (std::uint8_t b : rom) {
        text += static_cast<char16_t>(kDigits[b >> 4]);
        text += static_cast<char16_t>(kDigits[b & 0x0F]);
    }
    return text;
}

const uint16_t* c16(const std::u16string& text)
{
    return reinterpret_cast<const uint16_t*>(text.c_str());
}

// Arguments: the adapter (0 passive, 1 DS2480B), the sensors on the bus (DS18B20s), their supply (0 own,
// 1 parasite; one sensor only).
void cycle(benchmark::State& state)
{
    const auto adapter = state.range(0) == 1 ? Adapter::DS2480B : Adapter::Passive;
    const auto sensors = static_cast<int>(state.range(1));
    BusSimulator bus(std::vector<Device>(static_cast<std::size_t>(sensors), Device::DS18B20), std::string(),
                     adapter);
    // Each sensor its own temperature, so a reading that came from another one shows.
    std::vector<std::uint8_t> expected;
    std::vector<std::u16string> roms;
    for (int i = 0; i < sensors; ++i) {
        const double celsius = 10 + 0.5 * i + 0.0625;
        bus.setTemperature(static_cast<std::size_t>(i), celsius);
        bus.setParasitePower(static_cast<std::size_t>(i), state.range(2) == 1);
        expected.push_back(static_cast<std::uint8_t>(std::lround(celsius * 16) & 0xFF));
        roms.push_back(romText(bus.rom(static_cast<std::size_t>(i))));
    }
    ::setenv("KP36_PORTS", ("COM120=" + bus.path()).c_str(), 1);
    std::uint8_t scratchpad[8];
    if (kpInit(120) == 0) {
        state.SkipWithError("the simulated port did not open");
        return;
    }
    // What the program does once before it measures: the search, and a first conversion, which asks
    // the bus's supply over a DS2480B.
    if (sensors > 1)
        kpSearchROM();
    kpConvertTempDS1820();
    bus.clearRecords();

    int read = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (sensors == 1) {
            if (kpConvertTempDS1820() != 0 && kpReadMemDS1820(scratchpad) != 0 &&
                scratchpad[0] == expected[0])
                ++read;
        } else if (kpConvertAll() != 0) {
            for (int i = 0; i < sensors; ++i) {
                if (kpReadMemROM(c16(roms[static_cast<std::size_t>(i)]), scratchpad) != 0 &&
                    scratchpad[0] == expected[static_cast<std::size_t>(i)])
                    ++read;
            }
        }
        benchmark::DoNotOptimize(scratchpad);
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const auto n = static_cast<double>(state.iterations());
    const double out = bus.bytesIn() / n; // the simulator's input is what the host sent
    const double in = bus.bytesOut() / n;
    const double trips = bus.roundTrips() / n;
    state.counters["read"] = read;
    state.counters["of"] = n * sensors;
    state.counters["round_trips"] = trips;
    state.counters["bytes_sent"] = out;
    state.counters["bytes_received"] = in;
    state.counters["lost_bytes"] = bus.lostBytes() / n;
    state.counters["brown_outs"] = bus.brownOuts() / n;

    double lineMs = spent.count() / n;
    if (adapter == Adapter::Passive) {
        // Every character is a reset or a slot: the line time is the bus time, at the UART's rates.
        const double resets = 1 + sensors;
        lineMs = resets * characterMs(kSlow) + (out - resets) * characterMs(kFast);
    }
    const double floorMs = kConversionMs + floorLineMs(adapter, sensors);
    const double cycleMs = kConversionMs + lineMs + trips * kUsbRoundTripMs;
    state.counters["line_ms"] = lineMs;
    state.counters["cycle_ms"] = cycleMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["over_floor_pct"] = (cycleMs / floorMs - 1) * 100;
    kpDone();
    ::unsetenv("KP36_PORTS");
}

// Arguments: the adapter (0 passive, 1 DS2480B), the devices on the bus, whether the library has found
// them before (1: the search of an unchanged bus, as the program repeats it).
void search(benchmark::State& state)
{
    const auto adapter = state.range(0) == 1 ? Adapter::DS2480B : Adapter::Passive;
    const auto devices = static_cast<std::size_t>(state.range(1));
    BusSimulator bus(std::vector<Device>(devices, Device::DS18B20), std::string(), adapter);
    ::setenv("KP36_PORTS", ("COM120=" + bus.path()).c_str(), 1);
    if (kpInit(120) == 0) {
        state.SkipWithError("the simulated port did not open");
        return;
    }
    kpSearchROM();
    int complete = 0;
    int trips = 0;
    int sent = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (state.range(2) == 0) {
            // Found afresh each time: the port opened anew forgets the codes.
            state.PauseTiming();
            kpInit(120);
            state.ResumeTiming();
        }
        bus.clearRecords();
        const std::u16string list(reinterpret_cast<const char16_t*>(kpSearchROM()));
        if (list.size() == devices * 17 - 1)
            ++complete;
        trips += bus.roundTrips();
        sent += bus.bytesIn();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const auto n = static_cast<double>(state.iterations());
    state.counters["complete"] = complete;
    state.counters["of"] = n;
    state.counters["round_trips"] = trips / n;
    state.counters["bytes_sent"] = sent / n;
    double lineMs = spent.count() / n;
    if (adapter == Adapter::Passive) {
        // A reset a pass (retries aside), every other character a slot.
        const double resets = static_cast<double>(devices);
        lineMs = resets * characterMs(kSlow) + (sent / n - resets) * characterMs(kFast);
    }
    state.counters["line_ms"] = lineMs;
    state.counters["search_ms"] = lineMs + trips / n * kUsbRoundTripMs;
    kpDone();
    ::unsetenv("KP36_PORTS");
}

} // namespace

BENCHMARK(cycle)
    ->ArgNames({"ds2480b", "sensors", "parasite"})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Iterations(kCycles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(cycle)
    ->ArgNames({"ds2480b", "sensors", "parasite"})
    ->Args({0, 4, 0})
    ->Args({1, 4, 0})
    ->Args({0, 20, 0})
    ->Args({1, 20, 0})
    ->Iterations(kManySensorCycles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(search)
    ->ArgNames({"ds2480b", "devices", "known"})
    ->Args({0, 20, 0})
    ->Args({0, 20, 1})
    ->Args({1, 20, 1}) // the accelerator guesses nothing: the same found afresh, without the port's reopening
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
