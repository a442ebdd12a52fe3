#include "Ds2480Chip.h"

#include <algorithm>

namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

// DS2480B commands and answers.
constexpr std::uint8_t kDataMode = 0xE1;
constexpr std::uint8_t kCommandMode = 0xE3;
constexpr std::uint8_t kStopPulse = 0xF1;
constexpr std::uint8_t kCommandBit = 0x80;   // a communication command; else a configuration one
constexpr std::uint8_t kFunctionMask = 0x60; // bit, search accelerator, reset, mode/pulse
constexpr std::uint8_t kFunctionBit = 0x00;
constexpr std::uint8_t kFunctionSearch = 0x20;
constexpr std::uint8_t kFunctionReset = 0x40;
constexpr std::uint8_t kFunctionMode = 0x60;
constexpr std::uint8_t kSpeedPulse = 0x0C;  // with kFunctionMode: a pulse
constexpr std::uint8_t kBitOne = 0x10;      // single bit: the value written
constexpr std::uint8_t kSearchOn = 0x10;    // search accelerator: on
constexpr std::uint8_t kPrimePullUp = 0x02; // single bit: a strong pull-up follows it
constexpr std::uint8_t kChipVersion = 0x0C; // bits 4-2 of a reset's answer: the chip's revision
constexpr int kParameterPullUpDuration = 3; // SPUD
constexpr int kParameterWriteOneLow = 4;    // W1LT
constexpr int kParameterSampleOffset = 5;   // DSO/W0RT
constexpr int kParameterBaudRate = 7;       // RBR
constexpr std::uint8_t kValueInfinite = 7;  // SPUD: until a byte ends it
constexpr std::uint8_t kPulseEnded = 0xEC;  // the answer when a pulse ends: 111 at the top

// The serial line: start bit, eight data bits, stop bit; RBR's value codes (the upper half repeats the
// rates with the line's polarity inverted).
constexpr int kBitsPerCharacter = 10;
constexpr std::array<int, 4> kRates = {9600, 19200, 57600, 115200};

// The 1-Wire timing of the datasheet. Speeds as the communication commands' bits 3-2 give them.
constexpr int kStandard = 0;
constexpr int kFlexible = 1;
constexpr int kOverdrive = 2;
// Reset: the low time, then the high time in which the presence pulse is sampled.
constexpr auto kResetStandard = microseconds(512 + 584);
constexpr auto kResetOverdrive = microseconds(64 + 74);
constexpr auto kSlotStandard = microseconds(60);
constexpr auto kSlotOverdrive = microseconds(10);
// Flexible speed: a 1 or read slot is the write-1 low time (8-15 µs), the sample offset (3-10 µs) and
// 49 µs; a 0 slot is 57 µs low and the recovery time, which the sample offset's parameter sets too.
constexpr auto kWriteOneLowBase = microseconds(8);
constexpr auto kSampleOffsetBase = microseconds(3);
constexpr auto kHighAfterSample = microseconds(49);
constexpr auto kWriteZeroLow = microseconds(57);
// SPUD's predefined strong pull-up durations, by value code (6 must not be used; 7 is infinite).
constexpr std::array<nanoseconds, 7> kPullUpDurations = {
    microseconds(16400),  microseconds(65500),   microseconds(131000), microseconds(262000),
    microseconds(524000), microseconds(1048000), microseconds(1048000)};

} // namespace

Ds2480Chip::Duration Ds2480Chip::byteTime(int rate)
{
    return nanoseconds(std::int64_t{1'000'000'000} * kBitsPerCharacter / rate);
}

int Ds2480Chip::lineRate() const
{
    return kRates.at(m_parameters[kParameterBaudRate] & 3);
}

void Ds2480Chip::arrive(std::uint8_t byte, TimePoint arrival, int hostRate)
{
    if (hostRate == 4800 || (byte == 0x00 && m_mode != Mode::Data)) {
        if (m_pulse)
            m_bus.pullUpEnded(arrival);
        masterReset();
        return;
    }
    // Framed at another rate, the character is no byte the chip could read; a byte that comes while the
    // chip is busy and another already waits finds no room.
    if (hostRate != lineRate() || m_lastStart > arrival) {
        ++m_lostBytes;
        return;
    }
    const TimePoint start = std::max(arrival, m_freeAt);
    m_workStart = start;
    std::vector<std::uint8_t> out;
    const Duration busy = work(byte, out);
    m_lastStart = start;
    m_freeAt = start + busy;
    for (std::uint8_t answer : out) {
        m_sendFreeAt = std::max(m_freeAt, m_sendFreeAt) + byteTime(lineRate());
        m_answers.push_back({answer, m_sendFreeAt, lineRate()});
    }
}

void Ds2480Chip::deliver(TimePoint now, int hostRate, std::vector<std::uint8_t>& out)
{
    while (!m_answers.empty() && m_answers.front().at <= now) {
        if (m_answers.front().rate == hostRate)
            out.push_back(m_answers.front().byte);
        m_answers.pop_front();
    }
}

std::optional<Ds2480Chip::TimePoint> Ds2480Chip::nextAnswer() const
{
    if (m_answers.empty())
        return std::nullopt;
    return m_answers.front().at;
}

Ds2480Chip::Duration Ds2480Chip::work(std::uint8_t byte, std::vector<std::uint8_t>& out)
{
    if (m_mode == Mode::AwaitingTiming) {
        m_mode = Mode::Command; // the timing byte calibrates the chip and does nothing else
        return {};
    }
    if (m_pulse) {
        // Any byte ends a strong pull-up, which then reports; a stop-pulse byte does nothing more.
        m_pulse = false;
        m_bus.pullUpEnded(m_workStart);
        out.push_back(kPulseEnded);
        if (byte == kStopPulse)
            return {};
    }
    if (m_mode == Mode::Data) {
        if (m_pendingE3) {
            m_pendingE3 = false;
            if (byte == kCommandMode)
                return data(byte, out);
            m_mode = Mode::Command;
            return command(byte, out);
        }
        if (byte == kCommandMode) {
            m_pendingE3 = true;
            return {};
        }
        return data(byte, out);
    }
    return command(byte, out);
}

Ds2480Chip::Duration Ds2480Chip::command(std::uint8_t byte, std::vector<std::uint8_t>& out)
{
    if ((byte & kCommandBit) == 0) {
        // Configuration: bits 6-4 name the parameter (0: read the one named in bits 3-1), bits 3-1 the value.
        if ((byte & 1) == 0)
            return {}; // not a command the chip knows
        const int parameter = (byte >> 4) & 7;
        const auto value = static_cast<std::uint8_t>((byte >> 1) & 7);
        if (parameter == 0) {
            out.push_back(static_cast<std::uint8_t>(m_parameters.at(value) << 1));
            return {};
        }
        m_parameters.at(static_cast<std::size_t>(parameter)) = value;
        ++m_parameterWrites;
        out.push_back(static_cast<std::uint8_t>(byte & 0xFE)); // at the new rate, when it was the rate
        return {};
    }
    const std::uint8_t spud = m_parameters[kParameterPullUpDuration];
    Duration spent{};
    switch (byte & kFunctionMask) {
    case kFunctionBit: {
        m_speed = (byte >> 2) & 3;
        const bool prime = byte & kPrimePullUp;
        const bool level = slot(byte & kBitOne, prime, spent);
        out.push_back(static_cast<std::uint8_t>((byte & 0xFC) | (level ? 0x03 : 0x00)));
        if (prime) {
            ++m_strongPullUps;
            if (spud == kValueInfinite) {
                m_pulse = true;
            } else {
                spent += kPullUpDurations.at(spud);
                m_bus.pullUpEnded(m_workStart + spent);
                out.push_back(kPulseEnded);
            }
        }
        break;
    }
    case kFunctionSearch:
        m_speed = (byte >> 2) & 3;
        m_searchAccelerator = byte & kSearchOn;
        break;
    case kFunctionReset: {
        m_speed = (byte >> 2) & 3;
        const OneWireBus::ResetAnswer answer = m_bus.reset(m_workStart);
        spent = m_speed == kOverdrive ? nanoseconds(kResetOverdrive) : nanoseconds(kResetStandard);
        const std::uint8_t code = answer == OneWireBus::ResetAnswer::Presence   ? 0x01
                                  : answer == OneWireBus::ResetAnswer::NoDevice ? 0x03
                                                                                : 0x00;
        out.push_back(static_cast<std::uint8_t>(0xC0 | kChipVersion | code));
        break;
    }
    case kFunctionMode:
        if (byte == kDataMode) {
            m_mode = Mode::Data;
        } else if ((byte & kSpeedPulse) == kSpeedPulse && byte != kStopPulse) {
            // A pulse: until a byte ends it when its duration is "infinite", else for that duration.
            if (spud == kValueInfinite) {
                m_pulse = true;
            } else {
                spent = kPullUpDurations.at(spud);
                out.push_back(static_cast<std::uint8_t>(byte & 0xFC));
            }
        }
        break;
    default:
        break;
    }
    return spent;
}

Ds2480Chip::Duration Ds2480Chip::data(std::uint8_t byte, std::vector<std::uint8_t>& out)
{
    Duration spent{};
    if (!m_searchAccelerator) {
        std::uint8_t read = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (slot((byte >> bit) & 1, false, spent))
                read = static_cast<std::uint8_t>(read | (1u << bit));
        }
        out.push_back(read);
        return spent;
    }
    // Four ROM bits of a search, three slots each: each is read, then its complement, then the path is
    // written: the one the bits agree on, or on a discrepancy the host's choice (odd bits of its byte). The
    // answer gives each bit's discrepancy flag (even bits) and the path taken (odd bits).
    std::uint8_t answer = 0;
    for (int k = 0; k < 4; ++k) {
        const bool value = slot(true, false, spent);
        const bool complement = slot(true, false, spent);
        const bool choice = (byte >> (2 * k + 1)) & 1;
        const bool discrepancy = value == complement;
        const bool path = discrepancy ? choice : value;
        slot(path, false, spent);
        if (discrepancy)
            answer = static_cast<std::uint8_t>(answer | (1u << (2 * k)));
        if (path)
            answer = static_cast<std::uint8_t>(answer | (1u << (2 * k + 1)));
    }
    out.push_back(answer);
    return spent;
}

bool Ds2480Chip::slot(bool release, bool pulledUpAfter, Duration& spent)
{
    const TimePoint at = m_workStart + spent;
    spent += slotTime(release);
    return m_bus.timeSlot(release, pulledUpAfter, at);
}

Ds2480Chip::Duration Ds2480Chip::slotTime(bool release) const
{
    if (m_speed == kOverdrive)
        return kSlotOverdrive;
    if (m_speed != kFlexible)
        return kSlotStandard;
    const auto sampleOffset = kSampleOffsetBase + microseconds(m_parameters[kParameterSampleOffset]);
    if (!release)
        return kWriteZeroLow + sampleOffset;
    return kWriteOneLowBase + microseconds(m_parameters[kParameterWriteOneLow]) + sampleOffset +
           kHighAfterSample;
}

void Ds2480Chip::masterReset()
{
    powerUp();
    ++m_masterResets;
}

void Ds2480Chip::powerUp()
{
    m_mode = Mode::AwaitingTiming;
    m_pendingE3 = false;
    m_searchAccelerator = false;
    m_pulse = false;
    m_speed = kStandard;
    m_parameters.fill(0);
    // Whatever was under way or on its way out is gone with the reset.
    m_lastStart = m_freeAt = m_sendFreeAt = TimePoint{};
    m_answers.clear();
}
