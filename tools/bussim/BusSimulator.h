#pragma once

// BusSimulator: a 1-Wire bus with one temperature sensor behind a serial adapter, played on the far end
// of a pseudo-terminal by a background thread, so the real serial code can be tested without hardware.
// The adapter is either a passive UART one or a DS2480B line driver chip.
//
//     BusSimulator bus(BusSimulator::Device::DS18B20);
//     bus.setTemperature(25.0625);
//     setenv("KP36_PORTS", ("COM8=" + bus.path()).c_str(), 1);   // then kpInit(8), kpReadSN(), ...
//
// path() is a symbolic link to the pty; it stays the same across unplug() and replug(), which is how a
// test takes the adapter away and brings it back (a new pty gets a new /dev/pts number). The adapter
// plugged back powers the sensor up again, as powerOnReset() does.
//
// The passive adapter: a byte 0xF0 is a reset (a pty ignores baud rates, so the byte value tells them
// apart) and is answered 0xE0 (presence), 0xF0 (no device) or 0x00 (shorted bus). Any other byte is a time
// slot: 0x00 writes a 0 and is echoed as 0x00; 0xFF writes a 1 or reads a bit, echoed 0xFF for a 1 and 0xF8
// for a 0 (bit 0 carries the bit). Bytes go least significant bit first.
//
// The DS2480B: see Ds2480Chip.h. It keeps its real timing: the host's bytes reach it at the line speed the
// host set on its end of the pty, the chip works them at the speed of the 1-Wire bus, its answers come
// back at its own line speed, and a byte the host sends faster than the chip can take is lost.
//
// The device: READ ROM (0x33), SKIP ROM (0xCC), MATCH ROM (0x55), SEARCH ROM (0xF0), then CONVERT T
// (0x44), READ SCRATCHPAD (0xBE), WRITE SCRATCHPAD (0x4E: TH, TL and, for a DS18B20, the configuration
// byte) and READ POWER SUPPLY (0xB4). A DS18B20 honours the resolution bits of its configuration byte when
// it converts. A parasite-powered device converts only when the line is held up through the conversion:
// behind a passive adapter the UART's idle level does; behind a DS2480B only a strong pull-up armed on the
// last bit of CONVERT T, else the device browns out and powers up again (+85 °C). A DS18B20's byte 6 is
// a genuine chip's: 0x0C from power-up, 0x10 - (LSB & 0x0F) after a conversion (so a real 85.0 carries
// 0x10), unless it is made a clone that leaves byte 6 alone. The unknown device (family 0x01) answers only
// the ROM commands.
//
// The device's settings, faults and records may be changed and read from any thread while the master
// talks to the bus; construct, unplug(), replug() and destroy from one thread.

#include "Ds2480Chip.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

class BusSimulator : private OneWireBus
{
public:
    enum class Device { DS18B20, DS18S20, Unknown };
    enum class Adapter { Passive, DS2480B };

    enum class Fault {
        None,
        NoPresence, // resets are answered 0xF0 and the device never speaks
        ShortedBus, // every byte is answered 0x00
        Silent,     // the adapter reads what is sent and never answers
        Garbage,    // every byte is answered with a byte that means nothing, and changes nothing
    };

    // Starts answering at once. linkPath: where the link to the pty goes; empty makes a fresh temporary
    // folder for it, removed again by the destructor.
    explicit BusSimulator(Device device = Device::DS18B20, std::string linkPath = {},
                          Adapter adapter = Adapter::Passive);
    ~BusSimulator();
    BusSimulator(const BusSimulator&) = delete;
    BusSimulator& operator=(const BusSimulator&) = delete;

    // The device path to give the serial code (e.g. through KP36_PORTS).
    const std::string& path() const { return m_linkPath; }
    Adapter adapter() const { return m_adapter; }

    // --- the device ---
    // The eight ROM bytes exactly as sent, CRC included (a wrong CRC stays wrong).
    void setRom(const std::array<std::uint8_t, 8>& rom);
    std::array<std::uint8_t, 8> rom() const;
    // The temperature the next conversion measures; the scratchpad shows it at once too.
    void setTemperature(double celsius);
    // Scratchpad bytes 0..7; byte 8 becomes their CRC.
    void setScratchpad(const std::array<std::uint8_t, 8>& bytes);
    std::array<std::uint8_t, 9> scratchpad() const;
    // The configuration a DS18B20 powers up with, its "EEPROM" copy (0x7F, 12 bits, until set; only the
    // resolution bits count). WRITE SCRATCHPAD never changes it.
    void setStoredConfiguration(std::uint8_t config);
    // The device powers up again: until its next conversion the scratchpad holds +85 °C (0x0550 for a
    // DS18B20, 0x00AA for a DS18S20) with a valid CRC, and a DS18B20 the stored configuration; TH, TL
    // and the temperature the next conversion measures are kept. A command under way is dropped.
    void powerOnReset();
    // The device draws its power from the data line (parasite power) instead of its own supply pin.
    void setParasitePower(bool parasite);
    // A DS18B20 clone whose conversions leave byte 6 at this value instead of following the temperature;
    // nullopt: the genuine chip again. Its power-on scratchpad holds 0x0C there either way.
    void setCloneByte6(std::optional<std::uint8_t> byte6);

    // --- faults ---
    void setFault(Fault fault);
    // The next n ROM or scratchpad read-outs each carry one inverted bit; n < 0: all of them.
    void flipReadBits(int n);
    // The next n ROM or scratchpad read-outs each end in a wrong CRC byte; n < 0: all of them.
    void damageCrc(int n);
    // Supply dips at random: from now on each scratchpad read-out answers the power-on scratchpad with
    // a chance of `percent` in 100, the device having powered up (as powerOnReset()) just before it. The
    // dips follow `seed`, so a test sees the same ones each time; 0 percent ends them.
    void dipAtRandom(int percent, std::uint32_t seed);
    // The adapter is pulled out: the pty closes and the link vanishes.
    void unplug();
    // The adapter comes back: a new pty behind the same link, and the device powers up again
    // (powerOnReset()); a DS2480B powers up too, at 9600 bit/s waiting for its timing byte.
    void replug();

    // --- what the master did ---
    // Function commands received after SKIP ROM or a matching MATCH ROM, in order (0x44, 0xBE, 0x4E ...).
    std::vector<std::uint8_t> commandLog() const;
    // The data bytes of each complete WRITE SCRATCHPAD: TH, TL and, for a DS18B20, the configuration.
    std::vector<std::vector<std::uint8_t>> scratchpadWrites() const;
    int conversions() const;
    // Write-then-read round trips: bursts of bytes the master sent and the adapter answered.
    int roundTrips() const;
    // Bytes the host sent and the adapter answered.
    int bytesIn() const;
    int bytesOut() const;
    // DS2480B: master resets seen, configuration parameters written, strong pull-ups armed on a bit,
    // whether a pull-up holds the line now, conversions a parasite-powered device could not finish for
    // want of power, and host bytes the chip lost (its one-byte buffer full, or sent at another rate).
    int masterResets() const;
    int parameterWrites() const;
    int strongPullUps() const;
    bool strongPullUpOn() const;
    int brownOuts() const;
    int lostBytes() const;
    void clearRecords();

    // CRC-8 of the 1-Wire devices, and a ROM code of a family with its CRC filled in.
    static std::uint8_t crc8(std::span<const std::uint8_t> bytes);
    static std::array<std::uint8_t, 8> makeRom(std::uint8_t family, std::uint64_t serial);

private:
    enum class Phase { Idle, RomCommand, MatchRom, Search, FunctionCommand, Sending, Receiving };

    using Clock = std::chrono::steady_clock;

    void open();
    void close();
    void run();
    // The host's line speed in bit/s as it set its end of the pty; 0 for one this code does not know.
    int hostRate() const;
    // One host byte, its answer appended to out. With m_mutex held.
    void passiveByte(std::uint8_t byte, std::vector<std::uint8_t>& out);
    // The bus, as either adapter drives it. With m_mutex held.
    ResetAnswer reset() override;
    bool timeSlot(bool release, bool pulledUpAfter) override;
    void onByte(std::uint8_t byte);
    void queueReadOut(std::span<const std::uint8_t> bytes);
    // A ROM or scratchpad read-out as it goes out, with the faults asked for.
    std::vector<std::uint8_t> onTheWire(std::span<const std::uint8_t> bytes);
    void measure(); // fills the temperature bytes from m_temperature
    void storeWrittenByte(std::size_t index, std::uint8_t value);
    // The power-on scratchpad and bus state; with m_mutex held, or before the worker runs.
    void powerUp();
    void powerUpScratchpad();

    const Device m_device;
    const Adapter m_adapter;
    std::string m_linkPath;
    std::string m_ownDir; // temporary folder we made for the link, if any

    // The pty and its worker; touched only by the owning thread while the worker is stopped.
    int m_master = -1;
    int m_slave = -1; // held open so the pty survives the master's closes and reopens
    int m_wake = -1;  // eventfd that stops the worker
    std::thread m_worker;

    mutable std::mutex m_mutex; // guards everything below
    std::array<std::uint8_t, 8> m_rom{};
    std::array<std::uint8_t, 9> m_pad{};
    double m_temperature = 85.0;
    std::uint8_t m_storedConfig = 0x7F;
    Fault m_fault = Fault::None;
    int m_flips = 0;
    int m_crcDamage = 0;
    int m_dipPercent = 0;
    std::mt19937 m_dips;
    bool m_parasite = false;
    std::optional<std::uint8_t> m_cloneByte6;

    Phase m_phase = Phase::Idle;
    std::uint8_t m_shiftIn = 0;
    int m_bitsIn = 0;
    std::vector<std::uint8_t> m_received; // data bytes of the command being received
    std::size_t m_expected = 0;           // how many data bytes it takes
    std::vector<bool> m_sendBits;
    std::size_t m_sendPos = 0;
    std::vector<std::uint8_t> m_searchRom; // SEARCH ROM: the code as it goes out
    int m_searchBit = 0;                   // SEARCH ROM: the ROM bit under way
    int m_searchStep = 0;       // 0: its value goes out, 1: its complement, 2: the master's choice comes in
    bool m_slotPowered = false; // a strong pull-up follows the slot under way
    Ds2480Chip m_chip{*this};   // drives the bus when the adapter is a DS2480B

    Clock::time_point m_hostSendFreeAt{}; // the host's UART has sent all it was given
    bool m_tripOpen = false;              // the host has sent bytes since the adapter last answered

    std::vector<std::uint8_t> m_commandLog;
    std::vector<std::vector<std::uint8_t>> m_writes;
    int m_conversions = 0;
    int m_roundTrips = 0;
    int m_bytesIn = 0;
    int m_bytesOut = 0;
    int m_brownOuts = 0;
};
