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

// Reset, then the command bytes and the reply in one exchange.
LinkStatus transaction(OneWireLink& link, std::span<const std::uint8_t> command,
                       std::span<std::uint8_t> reply, Deadline deadline)
{
    const LinkStatus reset = link.reset(deadline);
    if (reset != LinkStatus::Ok)
        return reset;
    return link.exchange(command, reply, deadline);
}

template <std::size_t N> bool allZero(const std::array<std::uint8_t, N>& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace

bool readRom(OneWireLink& link, RomCode& rom)
{
    const std::uint8_t command[] = {kReadRom};
    return withRetries([&](Deadline deadline) {
        const LinkStatus status = transaction(link, command, rom, deadline);
        if (status != LinkStatus::Ok)
            return outcomeOf(status);
        return crc8(rom) == 0 && !allZero(rom) ? Outcome::Done : Outcome::TryAgain;
    });
}

bool startConversion(OneWireLink& link)
{
    const std::uint8_t command[] = {kSkipRom, kConvertT};
    return withRetries(
        [&](Deadline deadline) { return outcomeOf(transaction(link, command, {}, deadline)); });
}

bool readScratchpad(OneWireLink& link, Scratchpad& pad)
{
    const std::uint8_t command[] = {kSkipRom, kReadScratchpad};
    return withRetries([&](Deadline deadline) {
        const LinkStatus status = transaction(link, command, pad, deadline);
        if (status != LinkStatus::Ok)
            return outcomeOf(status);
        // A shorted line reads as zeros, whose CRC is zero too.
        return crc8(pad) == 0 && !allZero(pad) ? Outcome::Done : Outcome::TryAgain;
    });
}

bool writeScratchpad(OneWireLink& link, std::uint8_t th, std::uint8_t tl, std::uint8_t config)
{
    const std::uint8_t command[] = {kSkipRom, kWriteScratchpad, th, tl, config};
    return withRetries(
        [&](Deadline deadline) { return outcomeOf(transaction(link, command, {}, deadline)); });
}

} // namespace kp36kernel
