#include "Ds2480Chip.h"

namespace {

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
constexpr int kParameterBaudRate = 7;       // RBR
constexpr std::uint8_t kValueInfinite = 7;  // SPUD: until a byte ends it
constexpr std::uint8_t kPulseEnded = 0xEC;  // the answer when a pulse ends: 111 at the top

} // namespace

void Ds2480Chip::receive(std::uint8_t byte, bool hostAt4800, std::vector<std::uint8_t>& out)
{
    if (hostAt4800 || (byte == 0x00 && m_mode != Mode::Data)) {
        masterReset();
        return;
    }
    if (m_mode == Mode::AwaitingTiming) {
        m_mode = Mode::Command; // the timing byte calibrates the chip and does nothing else
        return;
    }
    if (m_pulse) {
        // Any byte ends a strong pull-up, which then reports; a stop-pulse byte does nothing more.
        m_pulse = false;
        out.push_back(kPulseEnded);
        if (byte == kStopPulse)
            return;
    }
    if (m_mode == Mode::Data) {
        if (m_pendingE3) {
            m_pendingE3 = false;
            if (byte == kCommandMode) {
                data(byte, out);
                return;
            }
            m_mode = Mode::Command;
            command(byte, out);
            return;
        }
        if (byte == kCommandMode)
            m_pendingE3 = true;
        else
            data(byte, out);
        return;
    }
    command(byte, out);
}

void Ds2480Chip::command(std::uint8_t byte, std::vector<std::uint8_t>& out)
{
    if ((byte & kCommandBit) == 0) {
        // Configuration: bits 6-4 name the parameter (0: read the one named in bits 3-1), bits 3-1 the value.
        if ((byte & 1) == 0)
            return; // not a command the chip knows
        const int parameter = (byte >> 4) & 7;
        const auto value = static_cast<std::uint8_t>((byte >> 1) & 7);
        if (parameter == 0) {
            out.push_back(static_cast<std::uint8_t>(m_parameters.at(value) << 1));
            return;
        }
        m_parameters.at(static_cast<std::size_t>(parameter)) = value;
        ++m_parameterWrites;
        if (parameter != kParameterBaudRate)
            out.push_back(static_cast<std::uint8_t>(byte & 0xFE));
        return;
    }
    switch (byte & kFunctionMask) {
    case kFunctionBit: {
        const bool prime = byte & kPrimePullUp;
        const bool level = m_bus.timeSlot(byte & kBitOne, prime);
        out.push_back(static_cast<std::uint8_t>((byte & 0xFC) | (level ? 0x03 : 0x00)));
        if (prime) {
            m_pulse = true;
            ++m_strongPullUps;
        }
        break;
    }
    case kFunctionSearch:
        m_searchAccelerator = byte & kSearchOn;
        break;
    case kFunctionReset: {
        const OneWireBus::ResetAnswer answer = m_bus.reset();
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
            // A pulse: until a byte ends it when its duration is "infinite", else over at once (the
            // simulator keeps no time).
            if (m_parameters[kParameterPullUpDuration] == kValueInfinite)
                m_pulse = true;
            else
                out.push_back(static_cast<std::uint8_t>(byte & 0xFC));
        }
        break;
    default:
        break;
    }
}

void Ds2480Chip::data(std::uint8_t byte, std::vector<std::uint8_t>& out)
{
    if (!m_searchAccelerator) {
        std::uint8_t read = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (m_bus.timeSlot((byte >> bit) & 1, false))
                read = static_cast<std::uint8_t>(read | (1u << bit));
        }
        out.push_back(read);
        return;
    }
    // Four ROM bits of a search: each is read, then its complement, then the path is written: the one
    // the bits agree on, or on a discrepancy the host's choice (odd bits of its byte). The answer gives
    // each bit's discrepancy flag (even bits) and the path taken (odd bits).
    std::uint8_t answer = 0;
    for (int k = 0; k < 4; ++k) {
        const bool value = m_bus.timeSlot(true, false);
        const bool complement = m_bus.timeSlot(true, false);
        const bool choice = (byte >> (2 * k + 1)) & 1;
        const bool discrepancy = value == complement;
        const bool path = discrepancy ? choice : value;
        m_bus.timeSlot(path, false);
        if (discrepancy)
            answer = static_cast<std::uint8_t>(answer | (1u << (2 * k)));
        if (path)
            answer = static_cast<std::uint8_t>(answer | (1u << (2 * k + 1)));
    }
    out.push_back(answer);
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
    m_parameters.fill(0);
}
