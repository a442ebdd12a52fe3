#pragma once

#include "SerialPort.h"

#include <array>
#include <cstdint>
#include <span>

namespace kp36kernel {

using RomCode = std::array<std::uint8_t, 8>;    // family code first, CRC last
using Scratchpad = std::array<std::uint8_t, 9>; // eight data bytes and their CRC

enum class LinkStatus {
    Ok,
    NoDevice, // reset: nothing pulled the line low for a presence pulse
    Shorted,  // reset: the line stayed low
    BadEcho,  // a written bit did not come back as sent, or the adapter's answer made no sense
    Silent,   // the adapter did not answer in time
    Lost,     // the device went away
};

// A failed serial transfer as the bus sees it.
inline LinkStatus linkStatusOf(IoStatus status)
{
    return status == IoStatus::Lost ? LinkStatus::Lost : LinkStatus::Silent;
}

// What a device supplies itself from, as READ POWER SUPPLY tells.
enum class PowerSupply { Unknown, External, Parasite };

struct SearchCursor;

// What one pass of SEARCH ROM met: the path it took through the 64 ROM bits, and the bits where the
// devices still in the pass disagreed (bit i of the mask for ROM bit i).
struct SearchPass
{
    RomCode path{};
    std::uint64_t discrepancies = 0;
};

// A 1-Wire bus master as the device commands see it, whatever the adapter: a transaction is a reset,
// command bytes and reply bytes, sent in as few round trips as the adapter allows. Calls come from one
// thread at a time.
class BusMaster
{
public:
    virtual ~BusMaster() = default;

    // Reset, the command bytes, then reply.size() bytes read.
    virtual LinkStatus transaction(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply,
                                   Deadline deadline) = 0;

    // The ROM code of the only device on the bus: READ ROM, unless the adapter has a better way. A bus
    // with several devices gives a code whose CRC fails, or BadEcho.
    virtual LinkStatus readSingleRom(RomCode& rom, Deadline deadline);

    // One pass of SEARCH ROM, reset included, taking the directions `cursor` gives at discrepancies.
    // `known`: codes found before, which an adapter may use to guess the bits ahead and save round
    // trips; the pass finds what is on the bus either way. BadEcho when no device was left in the pass.
    virtual LinkStatus searchPass(const SearchCursor& cursor, std::span<const RomCode> known,
                                  SearchPass& pass, Deadline deadline) = 0;

    // Whether the adapter can hold the line at a strong pull-up after a transaction, which a
    // parasite-powered device needs through a conversion. Without one the line's own pull-up serves.
    virtual bool hasStrongPullUp() const { return false; }
    // As transaction() without a reply, with a strong pull-up armed on the last bit of the command and
    // held until the next call. Only where hasStrongPullUp().
    virtual LinkStatus transactionThenPullUp(std::span<const std::uint8_t> command, Deadline deadline)
    {
        return transaction(command, {}, deadline);
    }
    // The supply of the device on the bus as last learnt; forgotten whenever the adapter is found anew.
    virtual PowerSupply powerSupply() const { return PowerSupply::Unknown; }
    virtual void notePowerSupply(PowerSupply) {}
};

} // namespace kp36kernel
