#include "DeviceCommands.h"

#include "Crc8.h"
#include "RomSearch.h"

#include <algorithm>
#include <thread>

namespace kp36kernel {
namespace {

constexpr std::uint8_t kReadRom = 0x33;
constexpr std::uint8_t kSkipRom = 0xCC;
constexpr std::uint8_t kMatchRom = 0x55;
constexpr std::uint8_t kConvertT = 0x44;
constexpr std::uint8_t kReadScratchpad = 0xBE;
constexpr std::uint8_t kWriteScratchpad = 0x4E;
constexpr std::uint8_t kReadPowerSupply = 0xB4;
constexpr std::uint8_t kCopyScratchpad = 0x48;
constexpr std::uint8_t kRecallEeprom = 0xB8;

// COPY SCRATCHPAD: the EEPROM's write time (tWR, 10 ms at most), through which a parasite-powered device
// needs the line held up and no other traffic on it.
constexpr auto kEepromWriteTime = std::chrono::milliseconds(10);
// RECALL E²: the read slots of its status; a device still recalling holds them at 0, one done leaves the
// last at 1.
constexpr std::uint8_t kLastSlot = 0x80;

constexpr int kAttempts = 3;
// The whole of a call, all attempts included. An adapter answers a round trip within a few ms (USB
// ones within about 16 ms), but a busy machine can hold our process back far longer: waiting out the
// whole budget for an answer, rather than a few ms, keeps a slow answer from being taken for silence,
// while a silent adapter still fails within half a second.
constexpr auto kCallBudget = std::chrono::milliseconds(450);
// A pass of SEARCH ROM over a passive adapter that cannot guess ahead takes a round trip for each ROM
// bit: 65 of them, a second at a USB bridge's slowest latency.
constexpr auto kSearchPassBudget = std::chrono::seconds(2);
// More passes than this: the answers make no sense, or the bus holds more devices than we serve.
constexpr int kMaxSearchPasses = 128;

enum class Outcome { Done, TryAgain, GiveUp };

// Runs attempt() until it succeeds, the attempts or the time run out, or the adapter stops answering:
// a silent or vanished adapter will not answer a second try either.
template <typename Attempt>
bool withRetries(Attempt attempt, std::chrono::steady_clock::duration budget = kCallBudget)
{
    const Deadline deadline = std::chrono::steady_clock::now() + budget;
    for (int i = 0; i < kAttempts && std::chrono::steady_clock::now() < deadline; ++i) {
        const Outcome outcome = attempt(deadline);
        if (outcome == Outcome::Done)
            return true;
        if (outcome == Outcome::GiveUp)
            return false;
    }
    return false;
}

Outcome outcomeOf(LinkStatus status)
{
    switch (status) {
    case LinkStatus::Ok:
        return Outcome::Done;
    case LinkStatus::Silent:
    case LinkStatus::Lost:
        return Outcome::GiveUp;
    default:
        return Outcome::TryAgain;
    }
}

// READ POWER SUPPLY: one read slot, which a parasite-powered device pulls low.
LinkStatus learnPowerSupply(BusMaster& bus, Deadline deadline)
{
    const std::uint8_t command[] = {kSkipRom, kReadPowerSupply};
    std::uint8_t answer = 0;
    const LinkStatus status = bus.transaction(command, {&answer, 1}, deadline);
    if (status == LinkStatus::Ok)
        bus.notePowerSupply((answer & 1u) != 0 ? PowerSupply::External : PowerSupply::Parasite);
    return status;
}

template <std::size_t N> bool allZero(const std::array<std::uint8_t, N>& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// A ROM code as a device gives it: its CRC holds, and it is not the all-zero code of a shorted line.
bool isSound(const RomCode& rom)
{
    return crc8(rom) == 0 && !allZero(rom);
}

// The bytes of a function command after the ROM command that addresses it.
class AddressedCommand
{
public:
    AddressedCommand(const Address& address, std::initializer_list<std::uint8_t> function)
    {
        if (address) {
            put(kMatchRom);
            for (std::uint8_t b : *address)
                put(b);
        } else {
            put(kSkipRom);
        }
        for (std::uint8_t b : function)
            put(b);
    }
    std::span<const std::uint8_t> bytes() const { return std::span(m_bytes).first(m_size); }

private:
    void put(std::uint8_t b) { m_bytes.at(m_size++) = b; }

    // MATCH ROM, the code, and the longest function command: WRITE SCRATCHPAD and its three bytes.
    std::array<std::uint8_t, 1 + 8 + 4> m_bytes{};
    std::size_t m_size = 0;
};

} // namespace

LinkStatus BusMaster::readSingleRom(RomCode& rom, Deadline deadline)
{
    const std::uint8_t command[] = {kReadRom};
    return transaction(command, rom, deadline);
}

bool readRom(BusMaster& bus, RomCode& rom)
{
    return withRetries([&](Deadline deadline) {
        const LinkStatus status = bus.readSingleRom(rom, deadline);
        if (status != LinkStatus::Ok)
            return outcomeOf(status);
        return isSound(rom) ? Outcome::Done : Outcome::TryAgain;
    });
}

bool startConversion(BusMaster& bus, const Address& address)
{
    const AddressedCommand command(address, {kConvertT});
    return withRetries([&](Deadline deadline) {
        if (!bus.hasStrongPullUp())
            return outcomeOf(bus.transaction(command.bytes(), {}, deadline));
        // One device converts alone where a bulk conversion browned out or its supply is parasite: the
        // pull-up, harmless to a device with its own supply, never depends on what was learnt before.
        if (address)
            return outcomeOf(bus.transactionThenPullUp(command.bytes(), deadline));
        if (bus.powerSupply() == PowerSupply::Unknown) {
            if (const LinkStatus status = learnPowerSupply(bus, deadline); status != LinkStatus::Ok)
                return outcomeOf(status);
        }
        if (bus.powerSupply() == PowerSupply::Parasite)
            return outcomeOf(bus.transactionThenPullUp(command.bytes(), deadline));
        return outcomeOf(bus.transaction(command.bytes(), {}, deadline));
    });
}

bool readScratchpad(BusMaster& bus, Scratchpad& pad, const Address& address)
{
    const AddressedCommand command(address, {kReadScratchpad});
    return withRetries([&](Deadline deadline) {
        const LinkStatus status = bus.transaction(command.bytes(), pad, deadline);
        if (status != LinkStatus::Ok)
            return outcomeOf(status);
        // A shorted line reads as zeros, whose CRC is zero too.
        return crc8(pad) == 0 && !allZero(pad) ? Outcome::Done : Outcome::TryAgain;
    });
}

bool writeScratchpad(BusMaster& bus, std::uint8_t th, std::uint8_t tl, std::uint8_t config,
                     const Address& address)
{
    const AddressedCommand command(address, {kWriteScratchpad, th, tl, config});
    return withRetries(
        [&](Deadline deadline) { return outcomeOf(bus.transaction(command.bytes(), {}, deadline)); });
}

bool copyScratchpad(BusMaster& bus, const Address& address)
{
    const AddressedCommand command(address, {kCopyScratchpad});
    return withRetries([&](Deadline deadline) {
        // As with a conversion of one device: the pull-up, harmless to one with its own supply, never
        // depends on what was learnt of the bus before. A passive adapter's UART idles at the high level,
        // which holds the line up meanwhile.
        const LinkStatus status = bus.hasStrongPullUp() ? bus.transactionThenPullUp(command.bytes(), deadline)
                                                        : bus.transaction(command.bytes(), {}, deadline);
        // Unless no device answered the reset, the command may have reached one: neither a retry nor the
        // next command may cut its write short.
        if (status != LinkStatus::NoDevice && status != LinkStatus::Shorted)
            std::this_thread::sleep_for(kEepromWriteTime);
        return outcomeOf(status);
    });
}

bool recallEeprom(BusMaster& bus, const Address& address)
{
    const AddressedCommand command(address, {kRecallEeprom});
    std::uint8_t status = 0;
    return withRetries([&](Deadline deadline) {
        const LinkStatus link = bus.transaction(command.bytes(), {&status, 1}, deadline);
        if (link != LinkStatus::Ok)
            return outcomeOf(link);
        return (status & kLastSlot) != 0 ? Outcome::Done : Outcome::TryAgain;
    });
}

PowerSupply readPowerSupply(BusMaster& bus, const RomCode& rom)
{
    const AddressedCommand command(rom, {kReadPowerSupply});
    std::uint8_t answer = 0;
    const bool read = withRetries([&](Deadline deadline) {
        return outcomeOf(bus.transaction(command.bytes(), {&answer, 1}, deadline));
    });
    // One read slot, which a parasite-powered device pulls low.
    if (!read)
        return PowerSupply::Unknown;
    return (answer & 1u) != 0 ? PowerSupply::External : PowerSupply::Parasite;
}

bool searchRom(BusMaster& bus, std::span<const RomCode> known, std::vector<RomCode>& found)
{
    found.clear();
    SearchCursor cursor;
    for (int passes = 0; !cursor.done; ++passes) {
        if (passes == kMaxSearchPasses) {
            found.clear();
            return false;
        }
        SearchPass pass;
        LinkStatus status = LinkStatus::Ok;
        // A code that fails its CRC is tried again, as a bit spoilt on the line would be; one that keeps
        // failing is no device, and the search goes on past it.
        const bool sound = withRetries(
            [&](Deadline deadline) {
                status = bus.searchPass(cursor, known, pass, deadline);
                if (status != LinkStatus::Ok)
                    return outcomeOf(status);
                return isSound(pass.path) ? Outcome::Done : Outcome::TryAgain;
            },
            kSearchPassBudget);
        if (status == LinkStatus::NoDevice && passes == 0)
            return true; // nothing on the bus
        if (status != LinkStatus::Ok) {
            found.clear();
            return false;
        }
        if (sound && std::find(found.begin(), found.end(), pass.path) == found.end())
            found.push_back(pass.path);
        cursor = nextCursor(pass.path, pass.discrepancies);
    }
    return true;
}

} // namespace kp36kernel
