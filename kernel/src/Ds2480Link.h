#pragma once

#include "BusMaster.h"
#include "SerialPort.h"

#include <cstdint>
#include <span>

namespace kp36kernel {

// A 1-Wire bus behind a DS2480B line driver chip on a serial port. The chip takes commands (reset, single
// bits, pulses, configuration, the search accelerator) in command mode and turns each byte into eight time
// slots in data mode, answering every reset, bit, data byte and parameter with one byte. The line stays at
// 9600 bit/s, where the chip works off each byte before the next has come (it has room for only one
// waiting), so each transaction here is one write and one read; it leaves the chip in command mode.
//
// The chip is found again from its master reset whenever an answer did not come or did not look like
// its own: it may have lost power, its baud rate or track of its mode.
class Ds2480Link : public BusMaster
{
public:
    explicit Ds2480Link(SerialPort& port) : m_port(port) {}

    // Resets the chip, calibrates it at 9600 bit/s and asks it for an answer only it gives (a passive
    // adapter echoes the bytes back), tried up to three times. Ok when a DS2480B answered.
    LinkStatus detect(Deadline deadline);
    // Ends a strong pull-up left on, so the line is not held up after the port closes.
    void release();

    LinkStatus transaction(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply,
                           Deadline deadline) override;
    // SEARCH ROM through the chip's search accelerator: the whole code in one round trip, and a bus with
    // more than one device shows as a discrepancy instead of a code.
    LinkStatus readSingleRom(RomCode& rom, Deadline deadline) override;
    // A pass of SEARCH ROM through the search accelerator: the directions at discrepancies go out in 16
    // data bytes, as the cursor gives them, so the whole pass is one round trip and needs no guesses.
    LinkStatus searchPass(const SearchCursor& cursor, std::span<const RomCode> known, SearchPass& pass,
                          Deadline deadline) override;
    bool hasStrongPullUp() const override { return true; }
    LinkStatus transactionThenPullUp(std::span<const std::uint8_t> command, Deadline deadline) override;
    PowerSupply powerSupply() const override { return m_power; }
    void notePowerSupply(PowerSupply power) override { m_power = power; }

private:
    class Packet;

    LinkStatus detectOnce(Deadline deadline);
    // The chip found and the line at its speed, or why not.
    LinkStatus ready(Deadline deadline);
    // Starts a packet: ends a strong pull-up left on by the last one, then resets the bus.
    void begin(Packet& packet) const;
    // Sends the packet and reads its answers; checks the answers to the pull-up's end and the reset.
    LinkStatus exchange(Packet& packet, Deadline deadline);
    // Sends a pass of SEARCH ROM with the accelerator, the given bytes choosing the directions at
    // discrepancies, and reads its 16 answer bytes.
    LinkStatus acceleratedSearch(std::span<const std::uint8_t, 16> paths, std::span<std::uint8_t, 16> answers,
                                 Deadline deadline);

    SerialPort& m_port;
    bool m_found = false;
    bool m_pullUp = false; // a strong pull-up holds the line since the last transaction
    PowerSupply m_power = PowerSupply::Unknown;
};

} // namespace kp36kernel
