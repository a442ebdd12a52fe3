#pragma once

// A bus master of the tests' own on the simulator's pty, so the simulator is checked at the wire level
// without the adapter library: resets, time slots, bytes and SEARCH ROM, behind either adapter (time slots
// one UART byte each on the passive one; the DS2480B's command and data modes and its search accelerator).

#include "BusSimulator.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

class WireMaster
{
public:
    using Rom = BusSimulator::Rom;

    static std::unique_ptr<WireMaster> open(const std::string& path, BusSimulator::Adapter adapter);
    virtual ~WireMaster() { ::close(m_fd); }
    WireMaster(const WireMaster&) = delete;
    WireMaster& operator=(const WireMaster&) = delete;

    virtual bool reset() = 0;
    // One slot writing `bit` (1: the line released, so also a read); the level sampled.
    virtual bool slot(bool bit) = 0;
    // Bytes as time slots, least significant bit first; 0xFF reads a byte. The bytes read back.
    virtual std::vector<std::uint8_t> transfer(const std::vector<std::uint8_t>& bytes) = 0;
    // Every code the bus answers SEARCH ROM with, in the search's order (bounded against a bus that never
    // ends it).
    virtual std::vector<Rom> search() = 0;

    // Reset, then MATCH ROM with `rom` (or SKIP ROM without one), then `bytes`; what came back of them.
    std::vector<std::uint8_t> command(const Rom* rom, std::vector<std::uint8_t> bytes)
    {
        EXPECT_TRUE(reset()) << "presence";
        std::vector<std::uint8_t> out;
        if (rom) {
            out = {0x55};
            out.insert(out.end(), rom->begin(), rom->end());
        } else {
            out = {0xCC};
        }
        const std::size_t head = out.size();
        out.insert(out.end(), bytes.begin(), bytes.end());
        const std::vector<std::uint8_t> in = transfer(out);
        return {in.begin() + static_cast<std::ptrdiff_t>(head), in.end()};
    }
    std::array<std::uint8_t, 9> readScratchpad(const Rom* rom)
    {
        std::vector<std::uint8_t> bytes(10, 0xFF);
        bytes[0] = 0xBE;
        const std::vector<std::uint8_t> in = command(rom, bytes);
        std::array<std::uint8_t, 9> pad{};
        std::copy(in.begin() + 1, in.end(), pad.begin());
        return pad;
    }
    Rom readRom()
    {
        EXPECT_TRUE(reset());
        const std::vector<std::uint8_t> in = transfer({0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        Rom rom{};
        std::copy(in.begin() + 1, in.end(), rom.begin());
        return rom;
    }

protected:
    explicit WireMaster(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios tio{};
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B9600);
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    void setSpeed(speed_t speed) const
    {
        termios tio{};
        ::tcgetattr(m_fd, &tio);
        ::cfsetspeed(&tio, speed);
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    std::vector<std::uint8_t> exchange(const std::vector<std::uint8_t>& out, std::size_t answers) const
    {
        EXPECT_EQ(::write(m_fd, out.data(), out.size()), static_cast<ssize_t>(out.size()));
        std::vector<std::uint8_t> in;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (in.size() < answers && std::chrono::steady_clock::now() < deadline) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0)
                continue;
            std::uint8_t buffer[256];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0)
                in.insert(in.end(), buffer, buffer + n);
        }
        EXPECT_EQ(in.size(), answers) << "answers to " << out.size() << " bytes";
        in.resize(answers);
        return in;
    }
    // The next pass's choice at bit k, from the last pass's code and where it last took a 0 at a
    // discrepancy: its bits before there, 1 there, 0 after.
    static bool choice(const Rom& last, int lastZero, int k)
    {
        if (k < lastZero)
            return (last[k / 8] >> (k % 8)) & 1;
        return k == lastZero;
    }
    static constexpr int kMaxPasses = 64;

    int m_fd;
};

class PassiveMaster : public WireMaster
{
public:
    explicit PassiveMaster(const std::string& path) : WireMaster(path) {}

    bool reset() override
    {
        const auto in = exchange({0xF0}, 1);
        return in[0] != 0xF0 && in[0] != 0x00;
    }
    bool slot(bool bit) override
    {
        return exchange({bit ? std::uint8_t{0xFF} : std::uint8_t{0x00}}, 1)[0] == 0xFF;
    }
    std::vector<std::uint8_t> transfer(const std::vector<std::uint8_t>& bytes) override
    {
        std::vector<std::uint8_t> slots;
        for (std::uint8_t b : bytes) {
            for (int bit = 0; bit < 8; ++bit)
                slots.push_back(((b >> bit) & 1) ? 0xFF : 0x00);
        }
        const auto in = exchange(slots, slots.size());
        std::vector<std::uint8_t> read(bytes.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (in[i] == 0xFF)
                read[i / 8] = static_cast<std::uint8_t>(read[i / 8] | (1u << (i % 8)));
        }
        return read;
    }
    // Bit by bit: each bit and its complement read, the path written.
    std::vector<Rom> search() override
    {
        std::vector<Rom> found;
        Rom last{};
        int lastZero = -1;
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            if (!reset())
                break;
            transfer({0xF0});
            Rom rom{};
            int zero = -1;
            for (int k = 0; k < 64; ++k) {
                const bool bit = slot(true);
                const bool complement = slot(true);
                if (bit && complement)
                    return found; // nobody answers
                bool path = bit;
                if (bit == complement) {
                    path = choice(last, lastZero, k);
                    if (!path)
                        zero = k;
                }
                slot(path);
                if (path)
                    rom[k / 8] = static_cast<std::uint8_t>(rom[k / 8] | (1u << (k % 8)));
            }
            found.push_back(rom);
            last = rom;
            lastZero = zero;
            if (lastZero < 0)
                break;
        }
        return found;
    }
};

class Ds2480Master : public WireMaster
{
public:
    explicit Ds2480Master(const std::string& path) : WireMaster(path)
    {
        setSpeed(B4800);
        exchange({0x00}, 0); // the master reset
        setSpeed(B9600);
        exchange({0xC1}, 0); // the timing byte
    }

    bool reset() override
    {
        commandMode();
        return (exchange({0xC5}, 1)[0] & 0x03) == 0x01;
    }
    bool slot(bool bit) override
    {
        commandMode();
        return exchange({bit ? std::uint8_t{0x91} : std::uint8_t{0x81}}, 1)[0] & 0x01;
    }
    std::vector<std::uint8_t> transfer(const std::vector<std::uint8_t>& bytes) override
    {
        dataMode();
        std::vector<std::uint8_t> out;
        for (std::uint8_t b : bytes) {
            out.push_back(b);
            if (b == 0xE3)
                out.push_back(b); // a data byte, not the switch to command mode
        }
        return exchange(out, bytes.size());
    }
    // The accelerator: 16 bytes of 4 bits each; the host's choices in the odd bits, the chip's
    // discrepancy flags (even bits) and the path it took (odd bits) in the answer.
    std::vector<Rom> search() override
    {
        std::vector<Rom> found;
        Rom last{};
        int lastZero = -1;
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            if (!reset())
                break;
            transfer({0xF0});
            commandMode();
            exchange({0xB1}, 0); // accelerator on
            std::vector<std::uint8_t> choices(16);
            for (int k = 0; k < 64; ++k) {
                if (choice(last, lastZero, k))
                    choices[k / 4] = static_cast<std::uint8_t>(choices[k / 4] | (1u << (2 * (k % 4) + 1)));
            }
            const auto answer = transfer(choices);
            commandMode();
            exchange({0xA1}, 0); // accelerator off
            Rom rom{};
            int zero = -1;
            for (int k = 0; k < 64; ++k) {
                const bool discrepancy = (answer[k / 4] >> (2 * (k % 4))) & 1;
                const bool path = (answer[k / 4] >> (2 * (k % 4) + 1)) & 1;
                if (path)
                    rom[k / 8] = static_cast<std::uint8_t>(rom[k / 8] | (1u << (k % 8)));
                else if (discrepancy)
                    zero = k;
            }
            found.push_back(rom);
            last = rom;
            lastZero = zero;
            if (lastZero < 0)
                break;
        }
        return found;
    }
    // CONVERT T after `rom` (SKIP ROM without one), its last bit followed by a strong pull-up for the
    // duration the chip's code names (7, the default: until endPullUp()).
    static constexpr std::uint8_t kUntilStopped = 7;
    void convertPulledUp(const Rom* rom, std::uint8_t duration = kUntilStopped)
    {
        std::vector<std::uint8_t> head;
        if (rom) {
            head = {0x55};
            head.insert(head.end(), rom->begin(), rom->end());
        } else {
            head = {0xCC};
        }
        ASSERT_TRUE(reset());
        transfer(head);
        commandMode();
        exchange({static_cast<std::uint8_t>(0x31 | duration << 1)}, 1); // the pull-up's duration
        constexpr std::uint8_t kConvert = 0x44;
        for (int bit = 0; bit < 8; ++bit) {
            const bool one = (kConvert >> bit) & 1;
            const bool last = bit == 7;
            // A pull-up of its own length reports its end as a second answer.
            exchange({static_cast<std::uint8_t>((one ? 0x91 : 0x81) | (last ? 0x02 : 0x00))},
                     last && duration != kUntilStopped ? 2 : 1);
        }
    }
    void endPullUp() { EXPECT_EQ(exchange({0xF1}, 1)[0], 0xEC); }

private:
    void commandMode()
    {
        if (m_data)
            exchange({0xE3}, 0);
        m_data = false;
    }
    void dataMode()
    {
        if (!m_data)
            exchange({0xE1}, 0);
        m_data = true;
    }
    bool m_data = false;
};

inline std::unique_ptr<WireMaster> WireMaster::open(const std::string& path, BusSimulator::Adapter adapter)
{
    if (adapter == BusSimulator::Adapter::DS2480B)
        return std::make_unique<Ds2480Master>(path);
    return std::make_unique<PassiveMaster>(path);
}
