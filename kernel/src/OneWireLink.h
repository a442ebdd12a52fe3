#pragma once

#include "BusMaster.h"
#include "SerialPort.h"

#include <cstdint>
#include <span>

namespace kp36kernel {

// A 1-Wire bus driven through a passive adapter: a UART whose TX and RX share the data line. A reset is one
// 0xF0 sent at 9600 baud: the devices' presence pulse shortens the echo. At 115200 baud each byte sent is one
// time slot: 0xFF writes a 1 or reads a bit (bit 0 of the echo), 0x00 writes a 0. Bytes go LSB first.
class OneWireLink : public BusMaster
{
public:
    explicit OneWireLink(SerialPort& port) : m_port(port) {}

    LinkStatus transaction(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply,
                           Deadline deadline) override;

    // Discards stale input and resets the bus: the start of every transaction.
    LinkStatus reset(Deadline deadline);

    // Sends the bytes of command, then reads reply.size() bytes, all in one write and one read: a USB
    // adapter adds milliseconds to each round trip, so one per bit would make a reading take seconds.
    LinkStatus exchange(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply,
                        Deadline deadline);

    // SEARCH ROM by bit triplets: two read slots and the direction's write slot for each ROM bit. The
    // direction depends on what the two reads gave, so a bit whose direction cannot be told in advance
    // costs a round trip of its own; the pass guesses the directions ahead from the codes `known` (the last
    // search's), so on a bus that has not changed a pass takes one burst after its reset, and a wrong
    // guess costs one more reset and burst.
    LinkStatus searchPass(const SearchCursor& cursor, std::span<const RomCode> known, SearchPass& pass,
                          Deadline deadline) override;

private:
    // Sends the time slots as given (kSlotOne, kSlotZero), one byte each, and reads their echoes.
    LinkStatus slots(std::span<const std::uint8_t> out, std::span<std::uint8_t> echoes, Deadline deadline);

    SerialPort& m_port;
};

} // namespace kp36kernel
