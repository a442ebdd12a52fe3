#pragma once

// Ds2480Chip: the DS2480B line driver as a host on its serial side sees it, driving a OneWireBus.
//
// After power-up or a master reset it takes one timing byte, then works in command mode (reset, single
// bits with an optional strong pull-up after them, pulses, configuration parameters, the search
// accelerator on and off) and data mode (each byte is 8 time slots, or with the accelerator 4 ROM bits of
// a search; 0xE3 goes back to command mode and is sent twice to mean a data byte), answering as the chip
// does. A pty carries no break and no line speed the far end could rely on, so the master reset that a
// NULL sent at 4800 bit/s causes is taken from a 0x00 arriving in command mode (no command starts with
// it) or while the host's line is set to 4800. Its answer to a change of its baud rate, sent at the new
// rate and unreadable by a host still at the old one, is left out. Used under the simulator's lock.

#include "OneWireBus.h"

#include <array>
#include <cstdint>
#include <vector>

class Ds2480Chip
{
public:
    explicit Ds2480Chip(OneWireBus& bus) : m_bus(bus) {}

    // One byte from the host, its answer (if it has one) appended to out. hostAt4800: the host's line was
    // set to 4800 bit/s when the byte came.
    void receive(std::uint8_t byte, bool hostAt4800, std::vector<std::uint8_t>& out);
    // The state after power-up: waiting for the timing byte at 9600 bit/s.
    void powerUp();

    bool pullUpOn() const { return m_pulse; }
    int masterResets() const { return m_masterResets; }
    int parameterWrites() const { return m_parameterWrites; }
    int strongPullUps() const { return m_strongPullUps; } // armed on a bit
    void clearRecords() { m_masterResets = m_parameterWrites = m_strongPullUps = 0; }

private:
    enum class Mode { AwaitingTiming, Command, Data };

    void command(std::uint8_t byte, std::vector<std::uint8_t>& out);
    void data(std::uint8_t byte, std::vector<std::uint8_t>& out);
    void masterReset();

    OneWireBus& m_bus;
    Mode m_mode = Mode::AwaitingTiming;
    bool m_pendingE3 = false; // data mode: an 0xE3 came, and the next byte says what it meant
    bool m_searchAccelerator = false;
    bool m_pulse = false; // a strong pull-up holds the line until a byte ends it
    std::array<std::uint8_t, 8> m_parameters{};

    int m_masterResets = 0;
    int m_parameterWrites = 0;
    int m_strongPullUps = 0;
};
