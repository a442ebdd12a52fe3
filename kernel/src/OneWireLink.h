#pragma once

#include "SerialPort.h"

#include <cstdint>
#include <span>

namespace kp36kernel {

enum class LinkStatus {
    Ok,
    NoDevice, // reset: nothing pulled the line low for a presence pulse
    Shorted,  // reset: the line stayed low
    BadEcho,  // a written bit did not come back as sent
    Silent,   // the adapter did not answer in time
    Lost,     // the device went away
};

// A 1-Wire bus driven through a UART whose TX and RX share the data line. A reset is one 0xF0 sent at
// 9600 baud: the devices' presence pulse shortens the echo. At 115200 baud each byte sent is one time
// slot: 0xFF writes a 1 or reads a bit (bit 0 of the echo), 0x00 writes a 0. Bytes go LSB first.
class OneWireLink
{
public:
    explicit OneWireLink(SerialPort& port) : m_port(port) {}

    // Discards stale input and resets the bus: the start of every transaction.
    LinkStatus reset(Deadline deadline);

    // Sends the bytes of command, then reads reply.size() bytes, all in one write and one read: a USB
    // adapter adds milliseconds to each round trip, so one per bit would make a reading take seconds.
    LinkStatus exchange(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply,
                        Deadline deadline);

private:
    SerialPort& m_port;
};

} // namespace kp36kernel
