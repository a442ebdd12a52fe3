/*
 * Performs a bus transaction as two serial transfers at different speeds: transaction() calls
 * reset(), and only if that returns Ok does exchange() send the command and reply slots. Every
 * slot sent comes back as one echo byte, so the check of the command and the decoding of the reply
 * both work on the same echo buffer. Nothing is remembered between calls, so each step sets the
 * port speed it needs.
 */
#include "OneWireLink.h"

#include <algorithm>
#include <array>

namespace kp36kernel {
namespace {

constexpr std::uint8_t kResetByte = 0xF0;
constexpr std::uint8_t kSlotOne = 0xFF;
constexpr std::uint8_t kSlotZero = 0x00;

// Room for the longest command plus reply (READ SCRATCHPAD: 2 + 9 bytes, 88 slots), with some to spare.
constexpr std::size_t kMaxSlots = std::size_t{16} * 8;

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

LinkStatus OneWireLink::exchange(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply,
                                 Deadline deadline)
{
    const std::size_t count = (command.size() + reply.size()) * 8;
    // Checked before the fixed arrays are filled: command and reply together may take 16 bytes, or
    // 128 slots.
    if (count > kMaxSlots)
        return LinkStatus::BadEcho;
    if (count == 0)
        return LinkStatus::Ok;
    if (const IoStatus s = m_port.setSpeed(B115200); s != IoStatus::Ok)
        return linkStatusOf(s);

    std::array<std::uint8_t, kMaxSlots> slots{};
    std::size_t i = 0;
    for (std::uint8_t byte : command) {
        // For example, 0x44 becomes 00 00 FF 00 00 00 FF 00.
        for (int bit = 0; bit < 8; ++bit)
            slots[i++] = (byte >> bit) & 1u ? kSlotOne : kSlotZero;
    }
    std::fill(slots.begin() + static_cast<std::ptrdiff_t>(i),
              slots.begin() + static_cast<std::ptrdiff_t>(count), kSlotOne);

    std::array<std::uint8_t, kMaxSlots> echoes{};
    if (const IoStatus s = m_port.transfer({slots.data(), count}, {echoes.data(), count}, deadline);
        s != IoStatus::Ok)
        return linkStatusOf(s);

    const std::size_t written = command.size() * 8;
    for (std::size_t k = 0; k < written; ++k) {
        // A write-0 slot keeps the line low throughout; a write-1 slot must read back as 1.
        const bool good = slots[k] == kSlotZero ? echoes[k] == kSlotZero : (echoes[k] & 1u) != 0;
        if (!good)
            return LinkStatus::BadEcho;
    }
    for (std::size_t b = 0; b < reply.size(); ++b) {
        std::uint8_t value = 0;
        // Echoes whose lowest bits are 1, 0, 1 and then five zeros give 0x05.
        for (int bit = 0; bit < 8; ++bit)
            value |= static_cast<std::uint8_t>((echoes[written + b * 8 + bit] & 1u) << bit);
        reply[b] = value;
    }
    return LinkStatus::Ok;
}

} // namespace kp36kernel
