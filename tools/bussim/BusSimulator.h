#pragma once

// BusSimulator: a 1-Wire bus of temperature sensors and other devices behind a serial adapter, played on
// the far end of a pseudo-terminal by a background thread, so the real serial code can be tested without
// hardware. The adapter is either a passive UART one or a DS2480B line driver chip.
//
//     BusSimulator bus(BusSimulator::Device::DS18B20);               // one device, as most tests want
//     bus.setTemperature(25.0625);
//     BusSimulator four({Device::DS18B20, Device::DS18B20, Device::DS18S20, Device::DS2401});
//     four.setTemperature(2, -3.5);                                  // the DS18S20
//     setenv("KP36_PORTS", ("COM8=" + bus.path()).c_str(), 1);       // then kpInit(8), kpReadSN(), ...
//
// path() is a symbolic link to the pty; it stays the same across unplug() and replug(), which is how a
// test takes the adapter away and brings it back (a new pty gets a new /dev/pts number). The adapter
// plugged back powers the devices up again, as powerOnReset() does.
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
// The bus is the wired AND of its devices (see SimDevice.h for one device): a reset finds a presence
// pulse when any device is on the bus, a read slot reads 0 when any device holds the line low, so SEARCH
// ROM sees each ROM bit and its complement ANDed over the devices still searching (those whose bit differs
// from the master's choice drop out), MATCH ROM leaves only the device with that code listening, SKIP ROM
// all of them, and READ ROM or READ SCRATCHPAD after SKIP ROM with several devices read the AND of their
// answers (whose CRC fails). Devices keep their places (indices) until one is removed: those after it move
// down one. Device 0 is the one the single-device calls (without an index) act on.
//
// Conversions run on each device's own clock: CONVERT T ends after the model's conversion time (a DS18B20:
// 93.75 ms doubled for each bit of resolution past 9; a DS18S20: 750 ms) times the conversion time scale,
// and only then shows in the scratchpad; read slots during an externally powered device's conversion read
// 0. The scale is 0 unless set, which ends a conversion at once (tests that read right after converting,
// with the program's clock faked); 1 is the datasheet's time.
//
// Power: a parasite-powered device converts only while the line is held up through the whole
// conversion, else it browns out and powers up again (+85 °C); so with COPY SCRATCHPAD, which draws the
// same current for its 10 ms (times the scale), and leaves the EEPROM as it was when it browns out. Behind a
// DS2480B that takes a strong pull-up armed on the last bit of CONVERT T and held until the conversion ends;
// it feeds any number of devices. Behind a passive adapter the UART's idle level feeds one converting device
// (about 1.5 mA) and not two: when a second parasite device starts converting while one does (SKIP ROM with
// two of them, or a device addressed while another still converts) every converting parasite device browns
// out; so does one whose conversion the master talks through (a reset or time slot pulls the line low).
//
// The devices' settings, faults and records, and the devices themselves (add, remove, unplug, plug), may
// be changed and read from any thread while the master talks to the bus; construct, unplug(), replug()
// and destroy from one thread. An index past the devices throws std::out_of_range.

#include "Ds2480Chip.h"
#include "SimDevice.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

class BusSimulator : private OneWireBus
{
public:
    using Device = SimDevice::Model;
    using Rom = SimDevice::Rom;
    enum class Adapter { Passive, DS2480B };

    // Faults of the adapter and the whole bus.
    enum class Fault {
        None,
        NoPresence, // resets are answered 0xF0 and no device ever speaks
        ShortedBus, // every byte is answered 0x00
        Silent,     // the adapter reads what is sent and never answers
        Garbage,    // every byte is answered with a byte that means nothing, and changes nothing
    };

    // Starts answering at once. linkPath: where the link to the pty goes; empty makes a fresh temporary
    // folder for it, removed again by the destructor. Each device gets its model's ROM code for its place
    // (the first of a model its usual one, every other one another).
    explicit BusSimulator(Device device = Device::DS18B20, std::string linkPath = {},
                          Adapter adapter = Adapter::Passive);
    explicit BusSimulator(const std::vector<Device>& devices, std::string linkPath = {},
                          Adapter adapter = Adapter::Passive);
    ~BusSimulator();
    BusSimulator(const BusSimulator&) = delete;
    BusSimulator& operator=(const BusSimulator&) = delete;

    // The device path to give the serial code (e.g. through KP36_PORTS).
    const std::string& path() const { return m_linkPath; }
    Adapter adapter() const { return m_adapter; }

    // --- the bus ---
    // A device joins the bus, powered up, and waits for the next reset; its index. Without a code it gets
    // one of its model no device of this simulator had before.
    std::size_t addDevice(Device model, std::optional<Rom> rom = std::nullopt);
    // The device is gone for good; the devices after it move down one place.
    void removeDevice(std::size_t i);
    // The device leaves the bus, keeping its place and settings; plugged back it powers up again.
    void unplugDevice(std::size_t i);
    void plugDevice(std::size_t i);
    bool devicePlugged(std::size_t i) const;
    std::size_t deviceCount() const; // plugged or not
    Device deviceModel(std::size_t i) const;
    // Conversion times as the datasheet's times this (0: a conversion ends at once, the default).
    void setConversionTimeScale(double scale);
    double conversionTimeScale() const;

    // --- a device (without an index: device 0) ---
    // The eight ROM bytes exactly as sent, CRC included (a wrong CRC stays wrong).
    void setRom(const Rom& rom) { setRom(0, rom); }
    void setRom(std::size_t i, const Rom& rom);
    Rom rom() const { return rom(0); }
    Rom rom(std::size_t i) const;
    // The temperature the next conversion measures. With the conversion time scale at 0 the scratchpad
    // shows it at once too; with a real scale only a conversion brings it there, as on a real device.
    void setTemperature(double celsius) { setTemperature(0, celsius); }
    void setTemperature(std::size_t i, double celsius);
    double temperature(std::size_t i) const;
    // Scratchpad bytes 0..7; byte 8 becomes their CRC.
    void setScratchpad(const std::array<std::uint8_t, 8>& bytes) { setScratchpad(0, bytes); }
    void setScratchpad(std::size_t i, const std::array<std::uint8_t, 8>& bytes);
    // As it is now: a conversion whose time has come has ended.
    SimDevice::Scratchpad scratchpad() const { return scratchpad(0); }
    SimDevice::Scratchpad scratchpad(std::size_t i) const;
    // The configuration a DS18B20 powers up with, its EEPROM's (0x7F, 12 bits, until set or copied; only
    // the resolution bits count). WRITE SCRATCHPAD never changes it; COPY SCRATCHPAD does.
    void setStoredConfiguration(std::uint8_t config) { setStoredConfiguration(0, config); }
    void setStoredConfiguration(std::size_t i, std::uint8_t config);
    // The device powers up again (see SimDevice::powerUp()).
    void powerOnReset() { powerOnReset(0); }
    void powerOnReset(std::size_t i);
    // The device draws its power from the data line (parasite power) instead of its own supply pin.
    void setParasitePower(bool parasite) { setParasitePower(0, parasite); }
    void setParasitePower(std::size_t i, bool parasite);
    bool parasitePower(std::size_t i) const;
    // A DS18B20 clone whose conversions leave byte 6 at this value instead of following the temperature;
    // nullopt: the genuine chip again. Its power-on scratchpad holds 0x0C there either way.
    void setCloneByte6(std::optional<std::uint8_t> byte6) { setCloneByte6(0, byte6); }
    void setCloneByte6(std::size_t i, std::optional<std::uint8_t> byte6);
    // A DS18B20 clone's other departures from the genuine chip (see SimDevice.h), each on or off.
    using CloneTrait = SimDevice::CloneTrait;
    void setCloneTrait(std::size_t i, CloneTrait trait, bool on);
    bool hasCloneTrait(std::size_t i, CloneTrait trait) const;
    // No clone trait, and byte 6 as the genuine chip's.
    void makeGenuine(std::size_t i);
    // The device's EEPROM: TH, TL and the configuration byte (0xFF on a DS18S20, which has none). It
    // starts at 75 °C, 70 °C and 12 bits; power-up and RECALL E² load it into the scratchpad, COPY
    // SCRATCHPAD writes the scratchpad's into it (10 ms times the conversion time scale; a parasite
    // device needs the line held up as through a conversion, or the EEPROM stays as it was).
    std::array<std::uint8_t, 3> eeprom(std::size_t i) const;

    // --- faults ---
    void setFault(Fault fault);
    // The device's next n ROM or scratchpad read-outs (a search's included) each carry one inverted bit;
    // n < 0: all of them.
    void flipReadBits(int n) { flipReadBits(0, n); }
    void flipReadBits(std::size_t i, int n);
    // The device's next n ROM or scratchpad read-outs each end in a wrong CRC byte; n < 0: all of them.
    void damageCrc(int n) { damageCrc(0, n); }
    void damageCrc(std::size_t i, int n);
    // Supply dips at random: from now on each scratchpad read-out answers the power-on scratchpad with
    // a chance of `percent` in 100, the device having powered up (as powerOnReset()) just before it. The
    // dips follow `seed`, so a test sees the same ones each time; 0 percent ends them.
    void dipAtRandom(int percent, std::uint32_t seed) { dipAtRandom(0, percent, seed); }
    void dipAtRandom(std::size_t i, int percent, std::uint32_t seed);
    // The device answers SEARCH ROM and READ ROM with a fresh random code each time (a bad CRC: no device),
    // the same sequence for the same seed.
    void garbageRom(std::size_t i, bool on, std::uint32_t seed = 1);
    // The adapter is pulled out: the pty closes and the link vanishes.
    void unplug();
    // The adapter comes back: a new pty behind the same link, and every device powers up again
    // (powerOnReset()); a DS2480B powers up too, at 9600 bit/s waiting for its timing byte.
    void replug();

    // --- what the master did, to a device ---
    // Function commands it received after SKIP ROM or a MATCH ROM with its code, in order (0x44, 0xBE ...).
    std::vector<std::uint8_t> commandLog() const { return commandLog(0); }
    std::vector<std::uint8_t> commandLog(std::size_t i) const;
    // The data bytes of each complete WRITE SCRATCHPAD: TH, TL and, for a DS18B20, the configuration.
    std::vector<std::vector<std::uint8_t>> scratchpadWrites() const { return scratchpadWrites(0); }
    std::vector<std::vector<std::uint8_t>> scratchpadWrites(std::size_t i) const;
    int conversions() const { return conversions(0); }
    int conversions(std::size_t i) const;
    // MATCH ROMs that named its code.
    int matches(std::size_t i) const;
    // Conversions it could not finish for want of power.
    int brownOuts(std::size_t i) const;
    // Copies into its EEPROM that ended (a worn-out clone's included, whose EEPROM they left as it was).
    int eepromWrites(std::size_t i) const;

    // --- what the master did, on the bus ---
    // Write-then-read round trips: bursts of bytes the master sent and the adapter answered.
    int roundTrips() const;
    // Bytes the host sent and the adapter answered.
    int bytesIn() const;
    int bytesOut() const;
    // Conversions a parasite-powered device could not finish for want of power, over all devices.
    int brownOuts() const;
    // DS2480B: master resets seen, configuration parameters written, strong pull-ups armed on a bit,
    // whether a pull-up holds the line now, and host bytes the chip lost (its one-byte buffer full, or
    // sent at another rate).
    int masterResets() const;
    int parameterWrites() const;
    int strongPullUps() const;
    bool strongPullUpOn() const;
    int lostBytes() const;
    // Every record above, of the bus and of each device.
    void clearRecords();

    // CRC-8 of the 1-Wire devices, and a ROM code of a family with its CRC filled in.
    static std::uint8_t crc8(std::span<const std::uint8_t> bytes);
    static Rom makeRom(std::uint8_t family, std::uint64_t serial);

private:
    using Clock = std::chrono::steady_clock;

    struct Place
    {
        SimDevice device;
        bool plugged = true;
    };

    void open();
    void close();
    void run();
    // The host's line speed in bit/s as it set its end of the pty; 0 for one this code does not know.
    int hostRate() const;
    // One host byte, its answer appended to out. With m_mutex held.
    void passiveByte(std::uint8_t byte, std::vector<std::uint8_t>& out);
    // The bus, as either adapter drives it. With m_mutex held.
    ResetAnswer reset(TimePoint at) override;
    bool timeSlot(bool release, bool pulledUpAfter, TimePoint at) override;
    void pullUpEnded(TimePoint at) override;
    // The master pulls the line low (a reset or a slot) at `at`: conversions due end, and a parasite
    // device still converting loses its supply.
    void lineActivity(TimePoint at);
    void settle(TimePoint at);
    // Parasite devices that began converting in this slot: those the line cannot feed brown out.
    void powerConversions(const std::vector<SimDevice*>& started, bool pulledUpAfter);
    void brownOutConverting();
    // With m_mutex held.
    SimDevice& at(std::size_t i);
    const SimDevice& at(std::size_t i) const;
    std::size_t add(Device model, std::optional<Rom> rom);

    const Adapter m_adapter;
    std::string m_linkPath;
    std::string m_ownDir; // temporary folder we made for the link, if any

    // The pty and its worker; touched only by the owning thread while the worker is stopped.
    int m_master = -1;
    int m_slave = -1; // held open so the pty survives the master's closes and reopens
    int m_wake = -1;  // eventfd that stops the worker
    std::thread m_worker;

    mutable std::mutex m_mutex; // guards everything below
    std::vector<Place> m_places;
    std::array<std::uint32_t, 5> m_added{}; // devices of each model added so far: the next one's ordinal
    double m_conversionScale = 0;
    Fault m_fault = Fault::None;
    Ds2480Chip m_chip{*this}; // drives the bus when the adapter is a DS2480B

    Clock::time_point m_hostSendFreeAt{}; // the host's UART has sent all it was given
    bool m_tripOpen = false;              // the host has sent bytes since the adapter last answered

    int m_roundTrips = 0;
    int m_bytesIn = 0;
    int m_bytesOut = 0;
    int m_brownOuts = 0;
};
