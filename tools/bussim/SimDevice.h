#pragma once

// SimDevice: one device on the simulated 1-Wire bus: its ROM code, scratchpad, stored configuration,
// supply, faults and records, and its own command state machine. The bus (BusSimulator) asks every device
// in each time slot what it leaves on the line (drive), takes the wired AND of the answers, and tells each
// device the level sampled (sample); each then moves on by what it saw, as a real device does.
//
// A thermometer converts on its own clock: CONVERT T starts a conversion that ends, and only then shows in
// the scratchpad, after its model's conversion time times the bus's scale (0: at once). While it converts,
// read slots find it holding the line low. The supply (parasite power, the strong pull-up, brown-outs) is
// the bus's business: it knows every device and the adapter; the device only says whether it converts.
//
// ROM commands: READ ROM, SKIP ROM, MATCH ROM, SEARCH ROM. Function commands of the thermometers: CONVERT
// T, READ SCRATCHPAD, WRITE SCRATCHPAD (TH, TL and, for a DS18B20, the configuration byte), COPY
// SCRATCHPAD, RECALL E², READ POWER SUPPLY. Other families answer the ROM commands only. Not thread-safe:
// the bus holds its lock.
//
// The EEPROM holds TH, TL and (a DS18B20's) configuration byte. Power-up and RECALL E² load them into the
// scratchpad; COPY SCRATCHPAD writes the scratchpad's into it, which takes 10 ms times the bus's scale and
// draws current as a conversion does: a parasite-powered device that loses its supply meanwhile powers up
// with the EEPROM as it was. Every copy that ends is counted, whether it changed the EEPROM or not.
//
// Clones (as collected by the counterfeit surveys): one fixed at 12 bits (its configuration reads 0x7F
// whatever was written, its conversions take 750 ms), one whose EEPROM takes only a few writes and then
// stays as it is, one powering up with 25 °C instead of 85 °C; and one whose conversions leave byte 6 at a
// value of its own. Each is a trait of its own, so a device may have several.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <vector>

class SimDevice
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Rom = std::array<std::uint8_t, 8>;
    using Scratchpad = std::array<std::uint8_t, 9>;

    // Unknown is family 0x01 (as a DS2401) under its own name; DS2401 (silicon serial number, 0x01) and
    // DS2408 (8-channel switch, 0x29) are the bus's non-thermometers.
    enum class Model { DS18B20, DS18S20, Unknown, DS2401, DS2408 };
    // The ways a DS18B20 clone departs from the genuine chip (besides byte 6, setCloneByte6).
    enum class CloneTrait { Fixed12Bits, FewEepromWrites, PowersUpAt25 };
    // The EEPROM writes a FewEepromWrites clone takes before its EEPROM stops changing.
    static constexpr int kFewEepromWrites = 8;

    SimDevice(Model model, const Rom& rom);

    // The model's family code, and a ROM code of that family: ordinal 0 gives the model's usual code, each
    // other ordinal another one (serial bytes 5 and 6 as a genuine part of that family has them).
    static std::uint8_t family(Model model);
    static const char* modelName(Model model);
    static std::optional<Model> modelNamed(std::string_view name);
    static Rom defaultRom(Model model, std::uint32_t ordinal);
    // The model's conversion time at the scratchpad's resolution, in microseconds.
    std::int64_t conversionMicros() const;
    static std::uint8_t crc8(std::span<const std::uint8_t> bytes);

    Model model() const { return m_model; }
    bool isThermometer() const { return m_model == Model::DS18B20 || m_model == Model::DS18S20; }

    // --- on the bus ---
    struct Slot
    {
        TimePoint at;
        bool pulledUpAfter = false; // a strong pull-up follows the slot
        double conversionScale = 0; // of the datasheet's conversion times; 0: a conversion ends at once
    };
    void reset();
    // What the device leaves on the line in a slot the master releases (true) or holds low (false).
    bool drive(bool release, TimePoint at) const;
    // The level sampled; true when the slot completed CONVERT T or COPY SCRATCHPAD, which began drawing
    // current.
    bool sample(bool level, const Slot& slot);
    // A conversion whose time has come by `at` ends: its temperature goes to the scratchpad; so does a copy
    // into the EEPROM.
    void settle(TimePoint at);
    bool converting() const { return m_converting; }
    // Converting or copying into its EEPROM: drawing the current a parasite-powered device needs the line
    // held up for.
    bool drawing() const { return m_converting || m_copying; }
    // The device lost its supply in the middle of a conversion and powers up again (counted).
    void brownOut();
    // Power-on: +85 °C in the scratchpad (0x0550 for a DS18B20, 0x00AA for a DS18S20) with a valid CRC,
    // TH, TL and a DS18B20's configuration from the EEPROM; the temperature to measure is kept. A command
    // under way, a conversion and a copy are dropped; the device waits for the next reset.
    void powerUp();

    // --- settings ---
    Rom rom() const { return m_rom; }
    void setRom(const Rom& rom) { m_rom = rom; }
    // The temperature the next conversion measures; shown: the scratchpad holds it at once too.
    void setTemperature(double celsius, bool shown);
    double temperature() const { return m_temperature; } // NaN after setScratchpad()
    // Bytes 0..7; byte 8 becomes their CRC. Conversions keep them as given from now on.
    void setScratchpad(const std::array<std::uint8_t, 8>& bytes);
    Scratchpad scratchpad() const { return m_pad; }
    void setStoredConfiguration(std::uint8_t config);
    // TH, TL and the configuration byte in the EEPROM (the last is 0xFF on a DS18S20, which has none).
    std::array<std::uint8_t, 3> eeprom() const { return m_eeprom; }
    bool parasite() const { return m_parasite; }
    void setParasitePower(bool parasite) { m_parasite = parasite; }
    void setCloneByte6(std::optional<std::uint8_t> byte6) { m_cloneByte6 = byte6; }
    void setCloneTrait(CloneTrait trait, bool on);
    bool hasCloneTrait(CloneTrait trait) const;
    // No clone trait and byte 6 as the genuine chip's.
    void makeGenuine();

    // --- faults ---
    void flipReadBits(int n) { m_flips = n; }
    void damageCrc(int n) { m_crcDamage = n; }
    void dipAtRandom(int percent, std::uint32_t seed);
    // SEARCH ROM and READ ROM answer a fresh random code each time (its CRC as good as never right).
    void garbageRom(bool on, std::uint32_t seed);

    // --- records ---
    const std::vector<std::uint8_t>& commandLog() const { return m_commandLog; }
    const std::vector<std::vector<std::uint8_t>>& scratchpadWrites() const { return m_writes; }
    int conversions() const { return m_conversions; }
    int matches() const { return m_matches; } // MATCH ROM with this device's code
    int brownOuts() const { return m_brownOuts; }
    int eepromWrites() const { return m_eepromWrites; } // copies into the EEPROM that ended
    void clearRecords();

private:
    enum class Phase { Idle, RomCommand, MatchRom, Search, FunctionCommand, Sending, Receiving, Converting };

    void onByte(std::uint8_t byte, const Slot& slot);
    void function(std::uint8_t byte, const Slot& slot);
    void queueReadOut(std::span<const std::uint8_t> bytes);
    // A ROM or scratchpad read-out as it goes out, with the faults asked for.
    std::vector<std::uint8_t> onTheWire(std::span<const std::uint8_t> bytes);
    Rom romAnswer(); // the code READ ROM and SEARCH ROM give
    bool searchBit() const;
    void measure(); // fills the temperature bytes from m_temperature
    void storeWrittenByte(std::size_t index, std::uint8_t value);
    void powerUpScratchpad();
    void recallEeprom();
    void endCopy();
    // The configuration byte as this device keeps it: the resolution bits, the others fixed.
    std::uint8_t configurationOf(std::uint8_t written) const;

    Model m_model;
    Rom m_rom{};
    Scratchpad m_pad{};
    double m_temperature = 85.0;
    std::array<std::uint8_t, 3> m_eeprom{};
    bool m_parasite = false;
    std::optional<std::uint8_t> m_cloneByte6;
    bool m_fixed12 = false;
    bool m_fewWrites = false;
    bool m_powersUpAt25 = false;
    int m_flips = 0;
    int m_crcDamage = 0;
    int m_dipPercent = 0;
    std::mt19937 m_dips;
    bool m_garbageRom = false;
    std::mt19937_64 m_garbage;

    Phase m_phase = Phase::Idle;
    std::uint8_t m_shiftIn = 0;
    int m_bitsIn = 0;
    std::vector<std::uint8_t> m_received; // data bytes of the command being received
    std::size_t m_expected = 0;           // how many data bytes it takes
    std::vector<bool> m_sendBits;
    std::size_t m_sendPos = 0;
    std::vector<std::uint8_t> m_searchRom; // SEARCH ROM: the code as it goes out
    int m_searchBit = 0;                   // SEARCH ROM: the ROM bit under way
    int m_searchStep = 0; // 0: its value goes out, 1: its complement, 2: the master's choice comes in
    bool m_converting = false;
    TimePoint m_convertEnd{};
    bool m_copying = false;
    TimePoint m_copyEnd{};

    std::vector<std::uint8_t> m_commandLog;
    std::vector<std::vector<std::uint8_t>> m_writes;
    int m_conversions = 0;
    int m_matches = 0;
    int m_brownOuts = 0;
    int m_eepromWrites = 0;
    int m_wear = 0; // writes a FewEepromWrites clone's cells have taken
};
