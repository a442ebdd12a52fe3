#pragma once

// Ds2480Chip: the DS2480B line driver as a host on its serial side sees it, driving a OneWireBus.
//
// After power-up or a master reset it takes one timing byte, then works in command mode (reset, single
// bits with an optional strong pull-up after them, pulses, configuration parameters, the search
// accelerator on and off) and data mode (each byte is 8 time slots, or with the accelerator 4 ROM bits of
// a search; 0xE3 goes back to command mode and is sent twice to mean a data byte), answering as the chip
// does.
//
// It keeps the chip's timing. Its UART runs at 9600 bit/s after power-up and at the rate its RBR parameter
// names after that; a byte takes 10 bits on the line either way. A byte is worked on when its stop bit has
// come: a reset takes 1.1 ms of the 1-Wire bus, a time slot 60 µs at standard speed and, at flexible
// speed, its write-1 low time and sample offset plus 49 µs (a 1 or read slot) or 57 µs plus the recovery
// time (a 0), a data byte 8 slots, a search byte 12, a single bit one; configuration and mode commands
// take no bus time. Its answer leaves as soon as the work is done and reaches the host one byte time
// later. The chip has a one-byte input buffer: a byte that arrives while the chip is still working and one
// already waits is lost. A byte sent at a rate other than the chip's is lost as well, and so is an answer
// the host's line is not set to read when it comes (the chip answers a change of its rate at the new one).
//
// A pty carries no break, so the master reset that a NULL sent at 4800 bit/s causes is taken from any byte
// sent while the host's line is set to 4800, and from a 0x00 arriving in command mode (no command starts
// with it). Used under the simulator's lock; times are passed in, so the chip keeps no clock of its own. The
// bus hears of each reset, slot and pull-up's end at the time it happens on the chip's timeline (when the
// byte's work began, plus the slots before it), so the devices' conversions keep the chip's time.

#include "OneWireBus.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class Ds2480Chip
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::nanoseconds;

    explicit Ds2480Chip(OneWireBus& bus) : m_bus(bus) {}

    // One byte from the host sent at hostRate bit/s, whose stop bit reached the chip at `arrival` (never
    // before the one of the byte before it).
    void arrive(std::uint8_t byte, TimePoint arrival, int hostRate);
    // The answers whose stop bit has reached the host by `now` go to out, in order; those sent at a rate
    // other than hostRate are dropped, as the host's UART would garble them.
    void deliver(TimePoint now, int hostRate, std::vector<std::uint8_t>& out);
    // When the next answer reaches the host; none while no answer is on its way.
    std::optional<TimePoint> nextAnswer() const;
    // The state after power-up: waiting for the timing byte at 9600 bit/s.
    void powerUp();

    // The time one character of 10 bits takes on a line at `rate` bit/s.
    static Duration byteTime(int rate);
    // The rate the chip's UART runs at now.
    int lineRate() const;

    bool pullUpOn() const { return m_pulse; }
    int masterResets() const { return m_masterResets; }
    int parameterWrites() const { return m_parameterWrites; }
    int strongPullUps() const { return m_strongPullUps; } // armed on a bit
    int lostBytes() const { return m_lostBytes; }         // dropped on arrival: buffer full or wrong rate
    void clearRecords() { m_masterResets = m_parameterWrites = m_strongPullUps = m_lostBytes = 0; }

private:
    enum class Mode { AwaitingTiming, Command, Data };
    struct Answer
    {
        std::uint8_t byte;
        TimePoint at; // its stop bit reaches the host
        int rate;
    };

    // The byte's effect, its answers appended to out; returns the 1-Wire time it takes.
    Duration work(std::uint8_t byte, std::vector<std::uint8_t>& out);
    Duration command(std::uint8_t byte, std::vector<std::uint8_t>& out);
    Duration data(std::uint8_t byte, std::vector<std::uint8_t>& out);
    // One time slot at the speed in use, the level sampled; its length added to spent.
    bool slot(bool release, bool pulledUpAfter, Duration& spent);
    Duration slotTime(bool release) const;
    void masterReset();

    OneWireBus& m_bus;
    Mode m_mode = Mode::AwaitingTiming;
    bool m_pendingE3 = false; // data mode: an 0xE3 came, and the next byte says what it meant
    bool m_searchAccelerator = false;
    bool m_pulse = false; // a strong pull-up holds the line until a byte ends it
    int m_speed = 0;      // of the last communication command: standard, flexible, overdrive
    std::array<std::uint8_t, 8> m_parameters{};

    // The UART's timeline: when the last accepted byte begins its work (after `arrival` when it waits in
    // the buffer), when the chip is free again, and when its transmitter is.
    TimePoint m_lastStart{};
    TimePoint m_workStart{}; // the byte under work began; its slots follow one another from there
    TimePoint m_freeAt{};
    TimePoint m_sendFreeAt{};
    std::deque<Answer> m_answers;

    int m_masterResets = 0;
    int m_parameterWrites = 0;
    int m_strongPullUps = 0;
    int m_lostBytes = 0;
};
