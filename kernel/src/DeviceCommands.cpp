#include "DeviceCommands.h"

#include "Crc8.h"

#include <algorithm>

namespace kp36kernel {
namespace {

constexpr std::uint8_t kReadRom = 0x33;
constexpr std::uint8_t kSkipRom = 0xCC;
constexpr std::uint8_t kConvertT = 0x44;
constexpr std::uint8_t kReadScratchpad = 0xBE;
constexpr std::uint8_t kWriteScratchpad = 0x4E;
constexpr std::uint8_t kReadPowerSupply = 0xB4;

constexpr int kAttempts = 3;
// The whole of a call, all attempts included. An adapter answers a round trip within a few ms (USB
// ones within about 16 ms), but a busy machine can hold our process back far longer: waiting out the
// whole budget for an answer, rather than a few ms, keeps a slow answer from being taken for silence,
// while a silent adapter still fails within half a second.
constexpr auto kCallBudget = std::chrono::milliseconds(450);

enum class Outcome { Done, TryAgain, GiveUp };

// Runs attempt() until it succeeds, the attempts or the time run out, or the adapter stops answering:
// a silent or vanished adapter will not answer a second try either.
template <typename Attempt> bool withRetries(Attempt attempt)
{
    const Deadline deadline = std::chrono::steady_clock::now() + kCallBudget;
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
        return crc8(rom) == 0 && !allZero(rom) ? Outcome::Done : Outcome::TryAgain;
    });
}

bool startConversion(BusMaster& bus)
{
    const std::uint8_t command[] = {kSkipRom, kConvertT};
    return withRetries([&](Deadline deadline) {
        if (!bus.hasStrongPullUp())
            return outcomeOf(bus.transaction(command, {}, deadline));
        if (bus.powerSupply() == PowerSupply::Unknown) {
            if (const LinkStatus status = learnPowerSupply(bus, deadline); status != LinkStatus::Ok)
                return outcomeOf(status);
        }
        if (bus.powerSupply() == PowerSupply::Parasite)
            return outcomeOf(bus.transactionThenPullUp(command, deadline));
        return outcomeOf(bus.transaction(command, {}, deadline));
    });
}

bool readScratchpad(BusMaster& bus, Scratchpad& pad)
{
    const std::uint8_t command[] = {kSkipRom, kReadScratchpad};
    return withRetries([&](Deadline deadline) {
        const LinkStatus status = bus.transaction(command, pad, deadline);
        if (status != LinkStatus::Ok)
            return outcomeOf(status);
        // A shorted line reads as zeros, whose CRC is zero too.
        return crc8(pad) == 0 && !allZero(pad) ? Outcome::Done : Outcome::TryAgain;
    });
}

bool writeScratchpad(BusMaster& bus, std::uint8_t th, std::uint8_t tl, std::uint8_t config)
{
    const std::uint8_t command[] = {kSkipRom, kWriteScratchpad, th, tl, config};
    return withRetries([&](Deadline deadline) { return outcomeOf(bus.transaction(command, {}, deadline)); });
}

} // namespace kp36kernel
