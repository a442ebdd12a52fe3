#include "OneWireLink.h"

#include "RomSearch.h"

#include <algorithm>
#include <array>

namespace kp36kernel {
namespace {

constexpr std::uint8_t kResetByte = 0xF0;
constexpr std::uint8_t kSlotOne = 0xFF;
constexpr std::uint8_t kSlotZero = 0x00;

// Room for the longest burst: a pass of SEARCH ROM sent in one (its command, then three slots for each of
// the 64 ROM bits: 200 slots); an addressed READ SCRATCHPAD (MATCH ROM, the code, the command, 9 bytes
// read: 152 slots) fits too.
constexpr std::size_t kMaxSlots = std::size_t{32} * 8;

constexpr std::uint8_t kSearchRom = 0xF0;
constexpr int kRomBits = 64;
// A pass takes up to 65 round trips and may have seconds for them all, but each one is answered within
// milliseconds: an adapter that stays silent longer than this will not answer.
constexpr auto kRoundTripWait = std::chrono::milliseconds(450);

// A written slot came back as sent: a write-0 slot keeps the line low throughout; a write-1 slot must
// read back as 1.
bool echoes(std::uint8_t slot, std::uint8_t echo)
{
    return slot == kSlotZero ? echo == kSlotZero : (echo & 1u) != 0;
}

std::uint8_t slotFor(bool one)
{
    return one ? kSlotOne : kSlotZero;
}

// The slots of one pass, in the order they go out.
class SlotList
{
public:
    void byte(std::uint8_t value)
    {
        for (int bit = 0; bit < 8; ++bit)
            put(slotFor(((value >> bit) & 1u) != 0));
    }
    void put(std::uint8_t slot) { m_slots.at(m_size++) = slot; }
    void clear() { m_size = 0; }
    std::span<const std::uint8_t> slots() const { return std::span(m_slots).first(m_size); }
    std::size_t size() const { return m_size; }

private:
    std::array<std::uint8_t, kMaxSlots> m_slots{};
    std::size_t m_size = 0;
};

} // namespace

LinkStatus OneWireLink::reset(Deadline deadline)
{
    m_port.discardPending();
    if (const IoStatus s = m_port.setSpeed(B9600); s != IoStatus::Ok)
        return linkStatusOf(s);

    const std::uint8_t pulse = kResetByte;
    std::uint8_t echo = 0;
    if (const IoStatus s = m_port.transfer({&pulse, 1}, {&echo, 1}, deadline); s != IoStatus::Ok)
        return linkStatusOf(s);
    // An unchanged echo means nothing pulled the line low during the high bits. Any value other
    // than this and 0x00, for example 0xE0, counts as presence.
    if (echo == kResetByte)
        return LinkStatus::NoDevice;
    if (echo == 0x00)
        return LinkStatus::Shorted;
    return LinkStatus::Ok;
}

LinkStatus OneWireLink::transaction(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply,
                                    Deadline deadline)
{
    const LinkStatus status = reset(deadline);
    if (status != LinkStatus::Ok)
        return status;
    return exchange(command, reply, deadline);
}

LinkStatus OneWireLink::slots(std::span<const std::uint8_t> out, std::span<std::uint8_t> echoes,
                              Deadline deadline)
{
    if (const IoStatus s = m_port.setSpeed(B115200); s != IoStatus::Ok)
        return linkStatusOf(s);
    if (const IoStatus s = m_port.transfer(out, echoes, deadline); s != IoStatus::Ok)
        return linkStatusOf(s);
    return LinkStatus::Ok;
}

LinkStatus OneWireLink::exchange(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply,
                                 Deadline deadline)
{
    const std::size_t count = (command.size() + reply.size()) * 8;
    if (count > kMaxSlots)
        return LinkStatus::BadEcho;
    if (count == 0)
        return LinkStatus::Ok;

    std::array<std::uint8_t, kMaxSlots> slots{};
    std::size_t i = 0;
    for (std::uint8_t byte : command) {
        for (int bit = 0; bit < 8; ++bit)
            slots[i++] = (byte >> bit) & 1u ? kSlotOne : kSlotZero;
    }
    std::fill(slots.begin() + static_cast<std::ptrdiff_t>(i),
              slots.begin() + static_cast<std::ptrdiff_t>(count), kSlotOne);

    std::array<std::uint8_t, kMaxSlots> echo{};
    if (const LinkStatus status = this->slots({slots.data(), count}, {echo.data(), count}, deadline);
        status != LinkStatus::Ok)
        return status;

    const std::size_t written = command.size() * 8;
    for (std::size_t k = 0; k < written; ++k) {
        if (!echoes(slots[k], echo[k]))
            return LinkStatus::BadEcho;
    }
    for (std::size_t b = 0; b < reply.size(); ++b) {
        std::uint8_t value = 0;
        for (int bit = 0; bit < 8; ++bit)
            value |= static_cast<std::uint8_t>((echo[written + b * 8 + bit] & 1u) << bit);
        reply[b] = value;
    }
    return LinkStatus::Ok;
}

LinkStatus OneWireLink::searchPass(const SearchCursor& cursor, std::span<const RomCode> known,
                                   SearchPass& pass, Deadline deadline)
{
    // Each attempt is a reset and a burst of slots for the bits whose directions are guessed, then, past
    // them, a round trip a bit. A wrong guess shows in the reads: from there the devices that stayed are
    // not the ones the guess meant, so the attempt ends and the next one knows one bit more. A pass thus
    // ends within 65 attempts even on a bus that changes under it.
    const auto tripDeadline = [deadline] {
        return std::min(deadline, std::chrono::steady_clock::now() + kRoundTripWait);
    };
    RomCode path{};
    int sure = 0;
    SlotList out;
    std::array<std::uint8_t, kMaxSlots> in{};
    for (int attempt = 0; attempt <= kRomBits; ++attempt) {
        const int planned = guessDirections(cursor, path, sure, known);
        if (const LinkStatus status = reset(tripDeadline()); status != LinkStatus::Ok)
            return status;
        out.clear();
        out.byte(kSearchRom);
        for (int bit = 0; bit < planned; ++bit) {
            out.put(kSlotOne);
            out.put(kSlotOne);
            if (bit + 1 < kRomBits) // the last direction need not be sent: a reset follows
                out.put(slotFor(romBit(path, bit)));
        }
        if (planned < kRomBits) {
            out.put(kSlotOne);
            out.put(kSlotOne);
        }
        const auto sent = out.slots();
        if (const LinkStatus status = slots(sent, std::span(in).first(sent.size()), tripDeadline());
            status != LinkStatus::Ok)
            return status;
        for (std::size_t k = 0; k < 8; ++k) {
            if (!echoes(sent[k], in.at(k)))
                return LinkStatus::BadEcho;
        }

        // The bits of the burst, then one round trip for each bit past it.
        std::uint64_t discrepancies = 0;
        std::size_t at = 8;
        bool wrongGuess = false;
        for (int bit = 0; bit < kRomBits; ++bit) {
            if (bit > planned) {
                const std::array<std::uint8_t, 3> step = {slotFor(romBit(path, bit - 1)), kSlotOne, kSlotOne};
                if (const LinkStatus status = slots(step, std::span(in).first(3), tripDeadline());
                    status != LinkStatus::Ok)
                    return status;
                if (!echoes(step[0], in[0]))
                    return LinkStatus::BadEcho;
                at = 1;
            }
            const bool value = (in.at(at) & 1u) != 0;
            const bool complement = (in.at(at + 1) & 1u) != 0;
            const std::optional<bool> direction = directionFor(cursor, bit, value, complement);
            if (!direction)
                return LinkStatus::BadEcho; // no device answered: it went, or the line says nothing
            if (!value && !complement)
                discrepancies |= std::uint64_t{1} << bit;
            if (bit < planned) {
                if (bit + 1 < kRomBits && !echoes(sent[at + 2], in.at(at + 2)))
                    return LinkStatus::BadEcho;
                at += 3;
                if (*direction != romBit(path, bit)) {
                    setRomBit(path, bit, *direction);
                    sure = bit + 1;
                    wrongGuess = true;
                    break;
                }
            } else {
                setRomBit(path, bit, *direction);
            }
        }
        if (!wrongGuess) {
            pass.path = path;
            pass.discrepancies = discrepancies;
            return LinkStatus::Ok;
        }
    }
    return LinkStatus::BadEcho;
}

} // namespace kp36kernel
