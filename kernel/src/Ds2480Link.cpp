#include "Ds2480Link.h"

#include "RomSearch.h"

#include <algorithm>
#include <array>
#include <thread>

namespace kp36kernel {
namespace {

using std::chrono::milliseconds;

// Command mode.
constexpr std::uint8_t kDataMode = 0xE1;
constexpr std::uint8_t kCommandMode = 0xE3; // in data mode: back to command mode; sent twice, a data byte
constexpr std::uint8_t kStopPulse = 0xF1;
// Communication commands: 1, function (2 bits), bit value or pulse kind, speed (2 bits), 1 or pull-up, 1.
constexpr std::uint8_t kCommand = 0x81;
constexpr std::uint8_t kFunctionMask = 0x60;
constexpr std::uint8_t kFunctionBit = 0x00;
constexpr std::uint8_t kFunctionSearchOff = 0x20;
constexpr std::uint8_t kFunctionSearchOn = 0x30;
constexpr std::uint8_t kFunctionReset = 0x40;
constexpr std::uint8_t kFunctionPulse = 0x60 | 0x0C;
constexpr std::uint8_t kBitOne = 0x10;
constexpr std::uint8_t kFlexSpeed = 0x04; // standard speed with the slew rate and timing set below
constexpr std::uint8_t kPrimePullUp = 0x02;
constexpr std::uint8_t kReset = kCommand | kFunctionReset | kFlexSpeed;
constexpr std::uint8_t kSearchOn = kCommand | kFunctionSearchOn | kFlexSpeed;
constexpr std::uint8_t kSearchOff = kCommand | kFunctionSearchOff | kFlexSpeed;
constexpr std::uint8_t kStrongPullUp = kCommand | kFunctionPulse; // 5 V, without arming another
// Configuration commands: 0, parameter (3 bits), value (3 bits), 1. Answered with bit 0 cleared.
constexpr std::uint8_t kSlewRate1p37 = 0x17;       // pull-down slew rate 1.37 V/µs
constexpr std::uint8_t kWriteOneLow10us = 0x45;    // write-1 low time 10 µs
constexpr std::uint8_t kSampleOffset8us = 0x5B;    // data sample offset 8 µs
constexpr std::uint8_t kReadBaudRate = 0x0F;       // answered with the rate's code in bits 3-1
constexpr std::uint8_t kPullUpUntilStopped = 0x3F; // strong pull-up duration: until a byte ends it
constexpr std::uint8_t kBaudCodeMask = 0x0E;
constexpr std::uint8_t kBaudCode9600 = 0x00;
// A probing single bit (write 1 at the speed code of 9600 bit/s), as the chip's makers check it.
constexpr std::uint8_t kProbeBit = kCommand | kBitOne;
constexpr std::uint8_t kTimingByte = 0xC1; // a reset at 9600 bit/s, which only calibrates the chip

// Answers: a reset's is 110 (revision, 3 bits) (result, 2 bits); a bit's is the command's upper six bits
// with the bit read in the lower two; a pulse's ends in 111 at the top.
constexpr std::uint8_t kResetAnswerMask = 0xE0;
constexpr std::uint8_t kResetAnswer = 0xC0;
constexpr std::uint8_t kResetResult = 0x03;
constexpr std::uint8_t kResultShorted = 0x00;
constexpr std::uint8_t kResultNoPresence = 0x03;
constexpr std::uint8_t kBitAnswerMask = 0xE0;
constexpr std::uint8_t kBitAnswer = 0x80;
constexpr std::uint8_t kPulseAnswer = 0xE0;

constexpr std::uint8_t kSearchRom = 0xF0;
constexpr std::uint8_t kReadSlots = 0xFF;
constexpr std::size_t kSearchBytes = 16; // two bits a ROM bit, four ROM bits a byte

// The chip's own 1-Wire timing as this link configures it (flexible speed, the parameters above), from
// its datasheet, with a quarter to spare for its time base: a reset and presence detect take 512 + 584 µs,
// a time slot 67 µs at the most (10 µs low, 8 µs to the sample, 49 µs high; a 0 slot is 57 + 8 µs). A
// data byte is 8 slots, a search accelerator byte 12, a single bit one; other commands take no bus time.
using Micro = std::chrono::microseconds;
constexpr auto kResetWork = Micro(1096 * 5 / 4);
constexpr auto kSlotWork = Micro(67 * 5 / 4);
constexpr int kSlotsPerByte = 8;
constexpr int kSlotsPerSearchByte = 12;
// The chip stays at the 9600 bit/s it powers up with. A character takes 10 bits on the line (start, eight
// data bits, stop), 1.04 ms, longer than the chip's work on any byte but a reset, so it never has more than
// one byte waiting in its one-byte buffer and a whole transaction goes out as one write, answered in one
// read. A faster line would need the transaction cut into pieces of about two bytes, each answered before
// the next: at 115200 bit/s a reading would take 9 round trips instead of 2, and each costs a USB serial
// bridge a millisecond or more.
constexpr int kBitsPerCharacter = 10;
constexpr int kLineRate = 9600;
constexpr speed_t kLineSpeed = B9600;

constexpr int kDetectAttempts = 3;
// One probe: the configuration answer takes 5 characters at 9600 bit/s and a few ms of USB latency.
constexpr auto kProbeWait = milliseconds(100);
// A NULL at 4800 bit/s takes 2.1 ms on the line: long enough, seen at 9600, to put the start bit's level
// where the stop bit belongs, which makes the chip reset itself. Then the chip needs a moment, and after
// the timing byte (1 ms at 9600 bit/s) another.
constexpr auto kResetCharacter = milliseconds(3);
constexpr auto kSettle = milliseconds(2);
constexpr auto kAfterTiming = milliseconds(2);

// The longest packet: a pull-up's end, a reset, SEARCH ROM with the accelerator switched on and off.
constexpr std::size_t kMaxPacket = 64;

// One character on its own at `speed`, waited out until it has left, then a pause for the chip.
IoStatus sendAlone(SerialPort& port, speed_t speed, std::uint8_t byte, milliseconds pause, Deadline deadline)
{
    IoStatus s = port.setSpeed(speed);
    if (s == IoStatus::Ok)
        s = port.transfer({&byte, 1}, {}, deadline);
    if (s == IoStatus::Ok)
        s = port.waitUntilSent(deadline);
    if (s == IoStatus::Ok)
        std::this_thread::sleep_for(pause);
    return s;
}

bool isGarbage(LinkStatus status)
{
    return status == LinkStatus::BadEcho;
}

} // namespace

// The bytes of one transaction and the answers they will bring, in the order the chip sends them, with
// the 1-Wire time the chip spends on each, so the packet can be sent in pieces the chip can take.
class Ds2480Link::Packet
{
public:
    // A command byte, switching to command mode first; answered with `answers` bytes.
    void command(std::uint8_t byte, std::size_t answers)
    {
        if (m_dataMode) {
            put(kCommandMode, 0, {});
            m_dataMode = false;
        }
        Micro work{};
        if ((byte & kCommand) == kCommand) {
            switch (byte & kFunctionMask) {
            case kFunctionBit:
                work = kSlotWork;
                break;
            case kFunctionSearchOff:
                m_search = (byte & kFunctionSearchOn) == kFunctionSearchOn;
                break;
            case kFunctionReset:
                work = kResetWork;
                break;
            default:
                break; // a mode switch or a pulse; a configuration command if bit 7 is clear
            }
        }
        put(byte, answers, work);
    }
    // Data bytes, switching to data mode first; each is answered with the byte read back from the bus.
    void data(std::span<const std::uint8_t> bytes)
    {
        if (!m_dataMode) {
            put(kDataMode, 0, {});
            m_dataMode = true;
        }
        const Micro work = kSlotWork * (m_search ? kSlotsPerSearchByte : kSlotsPerByte);
        for (std::uint8_t b : bytes) {
            if (b == kCommandMode)
                put(b, 0, {});
            put(b, 1, work);
        }
    }
    // Data bytes of eight read slots each.
    void readSlots(std::size_t count)
    {
        const std::uint8_t slots = kReadSlots;
        for (std::size_t i = 0; i < count; ++i)
            data({&slots, 1});
    }
    // Leaves the chip in command mode, where the next packet expects it.
    void finish()
    {
        if (m_dataMode) {
            put(kCommandMode, 0, {});
            m_dataMode = false;
        }
    }

    // Where the piece of the packet that begins at `from` ends, sent to an idle chip: the chip has a
    // one-byte buffer, so a byte must never reach it while it still works on one and another waits. The
    // bytes are taken to follow each other at `byteTime` (they can come no faster, and later only helps).
    std::size_t pieceEnd(std::size_t from, Micro byteTime) const
    {
        Micro lastStart{-1};
        Micro freeAt{};
        for (std::size_t i = from; i < m_size; ++i) {
            const Micro arrival = byteTime * static_cast<int>(i - from + 1);
            if (lastStart > arrival)
                return i;
            lastStart = std::max(arrival, freeAt);
            freeAt = lastStart + m_work.at(i);
        }
        return m_size;
    }
    // The answers the bytes before `end` bring.
    std::size_t answersBefore(std::size_t end) const
    {
        std::size_t n = 0;
        for (std::size_t i = 0; i < end; ++i)
            n += m_answersOf.at(i);
        return n;
    }

    std::size_t answerCount() const { return m_answers; }
    std::span<const std::uint8_t> bytes() const { return std::span(m_bytes).first(m_size); }
    std::span<std::uint8_t> answers() { return std::span(m_in).first(m_answers); }
    bool fits() const { return m_size <= kMaxPacket && m_answers <= kMaxPacket; }

private:
    void put(std::uint8_t b, std::size_t answers, Micro work)
    {
        if (m_size < kMaxPacket) {
            m_bytes.at(m_size) = b;
            m_answersOf.at(m_size) = static_cast<std::uint8_t>(answers);
            m_work.at(m_size) = work;
        }
        ++m_size;
        m_answers += answers;
    }

    std::array<std::uint8_t, kMaxPacket> m_bytes{};
    std::array<std::uint8_t, kMaxPacket> m_answersOf{};
    std::array<Micro, kMaxPacket> m_work{};
    std::array<std::uint8_t, kMaxPacket> m_in{};
    std::size_t m_size = 0;
    std::size_t m_answers = 0;
    bool m_dataMode = false;
    bool m_search = false;
};

LinkStatus Ds2480Link::detect(Deadline deadline)
{
    m_found = false;
    m_pullUp = false;
    m_power = PowerSupply::Unknown;
    LinkStatus status = LinkStatus::Silent;
    for (int i = 0; i < kDetectAttempts && std::chrono::steady_clock::now() < deadline; ++i) {
        status = detectOnce(std::min(deadline, std::chrono::steady_clock::now() + kProbeWait));
        if (status == LinkStatus::Ok || status == LinkStatus::Lost)
            break;
    }
    if (status != LinkStatus::Ok)
        return status;
    m_found = true;
    return status;
}

LinkStatus Ds2480Link::detectOnce(Deadline deadline)
{
    m_port.discardPending();
    IoStatus s = sendAlone(m_port, B4800, 0x00, kResetCharacter + kSettle, deadline);
    if (s == IoStatus::Ok)
        s = sendAlone(m_port, B9600, kTimingByte, kAfterTiming, deadline);
    if (s != IoStatus::Ok)
        return linkStatusOf(s);
    m_port.discardPending(); // a chip that was not reset may have answered the timing byte

    const std::array<std::uint8_t, 5> probe = {kSlewRate1p37, kWriteOneLow10us, kSampleOffset8us,
                                               kReadBaudRate, kProbeBit};
    std::array<std::uint8_t, 5> answer{};
    s = m_port.transfer(probe, answer, deadline);
    if (s != IoStatus::Ok)
        return linkStatusOf(s);
    const auto written = [](std::uint8_t command) { return static_cast<std::uint8_t>(command & 0xFE); };
    const bool chip = answer[0] == written(kSlewRate1p37) && answer[1] == written(kWriteOneLow10us) &&
                      answer[2] == written(kSampleOffset8us) && (answer[3] & 0xF1) == 0 &&
                      (answer[3] & kBaudCodeMask) == kBaudCode9600 && (answer[4] & 0xF0) == 0x90;
    return chip ? LinkStatus::Ok : LinkStatus::BadEcho;
}

void Ds2480Link::release()
{
    if (!m_found || !m_pullUp)
        return;
    Packet packet;
    begin(packet);
    packet.finish();
    exchange(packet, std::chrono::steady_clock::now() + kProbeWait);
}

LinkStatus Ds2480Link::ready(Deadline deadline)
{
    if (!m_found) {
        if (const LinkStatus status = detect(deadline); status != LinkStatus::Ok)
            return isGarbage(status) ? LinkStatus::Silent : status;
    }
    if (const IoStatus s = m_port.setSpeed(kLineSpeed); s != IoStatus::Ok) {
        m_found = false;
        return linkStatusOf(s);
    }
    return LinkStatus::Ok;
}

void Ds2480Link::begin(Packet& packet) const
{
    if (m_pullUp) {
        // The first stop ends the pull-up, which answers; a pulse without arming and its stop make sure
        // of it, as the chip's makers do, with one answer more.
        packet.command(kStopPulse, 1);
        packet.command(kStrongPullUp, 0);
        packet.command(kStopPulse, 1);
    }
    packet.command(kReset, 1);
}

LinkStatus Ds2480Link::exchange(Packet& packet, Deadline deadline)
{
    if (!packet.fits())
        return LinkStatus::BadEcho;
    // Input only: the last bytes of the packet before, which bring no answer (the switch back to command
    // mode), may not have left yet.
    m_port.discardInput();
    // Each piece is sent when the chip has answered the one before, which leaves it idle.
    const Micro byteTime(std::int64_t{1'000'000} * kBitsPerCharacter / kLineRate);
    const auto bytes = packet.bytes();
    const auto answers = packet.answers();
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t end = packet.pieceEnd(from, byteTime);
        const std::size_t in = packet.answersBefore(from);
        const std::span<std::uint8_t> piece = answers.subspan(in, packet.answersBefore(end) - in);
        if (const IoStatus s = m_port.transfer(bytes.subspan(from, end - from), piece, deadline);
            s != IoStatus::Ok) {
            m_found = false;
            return linkStatusOf(s);
        }
        from = end;
    }
    std::span<const std::uint8_t> in = packet.answers();
    if (m_pullUp) {
        const bool ended = (in[0] & kPulseAnswer) == kPulseAnswer && (in[1] & kPulseAnswer) == kPulseAnswer;
        in = in.subspan(2);
        if (!ended) {
            m_found = false;
            return LinkStatus::BadEcho;
        }
        m_pullUp = false;
    }
    if ((in[0] & kResetAnswerMask) != kResetAnswer) {
        m_found = false;
        return LinkStatus::BadEcho;
    }
    switch (in[0] & kResetResult) {
    case kResultShorted:
        return LinkStatus::Shorted;
    case kResultNoPresence:
        return LinkStatus::NoDevice;
    default:
        return LinkStatus::Ok;
    }
}

LinkStatus Ds2480Link::transaction(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply,
                                   Deadline deadline)
{
    if (const LinkStatus status = ready(deadline); status != LinkStatus::Ok)
        return status;
    Packet packet;
    begin(packet);
    const std::size_t echoAt = packet.answerCount();
    packet.data(command);
    packet.readSlots(reply.size());
    packet.finish();
    if (const LinkStatus status = exchange(packet, deadline); status != LinkStatus::Ok)
        return status;

    const auto in = packet.answers().subspan(echoAt);
    if (!std::equal(command.begin(), command.end(), in.begin()))
        return LinkStatus::BadEcho;
    std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(command.size()), reply.size(), reply.begin());
    return LinkStatus::Ok;
}

LinkStatus Ds2480Link::acceleratedSearch(std::span<const std::uint8_t, kSearchBytes> paths,
                                         std::span<std::uint8_t, kSearchBytes> answers, Deadline deadline)
{
    if (const LinkStatus status = ready(deadline); status != LinkStatus::Ok)
        return status;
    Packet packet;
    begin(packet);
    const std::size_t echoAt = packet.answerCount();
    const std::uint8_t search = kSearchRom;
    packet.data({&search, 1});
    packet.command(kSearchOn, 0);
    packet.data(paths);
    packet.command(kSearchOff, 0);
    if (const LinkStatus status = exchange(packet, deadline); status != LinkStatus::Ok)
        return status;

    const auto in = packet.answers().subspan(echoAt);
    if (in[0] != kSearchRom)
        return LinkStatus::BadEcho;
    std::copy_n(in.begin() + 1, kSearchBytes, answers.begin());
    return LinkStatus::Ok;
}

// Each answer byte of the accelerator holds four ROM bits: a discrepancy flag in the even bits, the
// direction taken in the odd ones; each byte the host sends gives the directions to take at
// discrepancies in its odd bits.
LinkStatus Ds2480Link::readSingleRom(RomCode& rom, Deadline deadline)
{
    // All directions 0: with one device on the bus there is no discrepancy to choose at.
    const std::array<std::uint8_t, kSearchBytes> paths{};
    std::array<std::uint8_t, kSearchBytes> answers{};
    if (const LinkStatus status = acceleratedSearch(paths, answers, deadline); status != LinkStatus::Ok)
        return status;
    rom.fill(0);
    for (int bit = 0; bit < 64; ++bit) {
        const std::uint8_t answer = answers.at(static_cast<std::size_t>(bit / 4));
        const auto at = static_cast<unsigned>(2 * (bit % 4));
        if ((answer >> at) & 1u)
            return LinkStatus::BadEcho; // more than one device, or none that kept answering
        setRomBit(rom, bit, ((answer >> (at + 1)) & 1u) != 0);
    }
    return LinkStatus::Ok;
}

LinkStatus Ds2480Link::searchPass(const SearchCursor& cursor, std::span<const RomCode> /*known*/,
                                  SearchPass& pass, Deadline deadline)
{
    std::array<std::uint8_t, kSearchBytes> paths{};
    for (int bit = 0; bit < 64; ++bit) {
        if (directionAt(cursor, bit))
            paths.at(static_cast<std::size_t>(bit / 4)) |=
                static_cast<std::uint8_t>(1u << (2 * (bit % 4) + 1));
    }
    std::array<std::uint8_t, kSearchBytes> answers{};
    if (const LinkStatus status = acceleratedSearch(paths, answers, deadline); status != LinkStatus::Ok)
        return status;
    pass = SearchPass{};
    for (int bit = 0; bit < 64; ++bit) {
        const std::uint8_t answer = answers.at(static_cast<std::size_t>(bit / 4));
        const auto at = static_cast<unsigned>(2 * (bit % 4));
        if ((answer >> at) & 1u)
            pass.discrepancies |= std::uint64_t{1} << bit;
        setRomBit(pass.path, bit, ((answer >> (at + 1)) & 1u) != 0);
    }
    // The chip cannot tell a discrepancy from a bit no device answered: a pass that lost its devices
    // gives the directions it was sent from there on, which the code's CRC refuses.
    return LinkStatus::Ok;
}

LinkStatus Ds2480Link::transactionThenPullUp(std::span<const std::uint8_t> command, Deadline deadline)
{
    if (command.empty())
        return transaction(command, {}, deadline);
    if (const LinkStatus status = ready(deadline); status != LinkStatus::Ok)
        return status;
    Packet packet;
    begin(packet);
    const std::size_t echoAt = packet.answerCount();
    packet.data(command.first(command.size() - 1));
    // The last byte as eight single bits, the strong pull-up armed on the last of them: it holds the line
    // up from the end of that slot, when the device starts converting.
    packet.command(kPullUpUntilStopped, 1);
    const std::uint8_t last = command.back();
    for (int bit = 0; bit < 8; ++bit) {
        const bool one = (last >> bit) & 1u;
        packet.command(static_cast<std::uint8_t>(kCommand | kFunctionBit | kFlexSpeed | (one ? kBitOne : 0) |
                                                 (bit == 7 ? kPrimePullUp : 0)),
                       1);
    }
    const LinkStatus status = exchange(packet, deadline);
    if (status == LinkStatus::Silent || status == LinkStatus::Lost ||
        (status == LinkStatus::BadEcho && !m_found))
        return status;

    const auto in = packet.answers().subspan(echoAt);
    const std::size_t head = command.size() - 1;
    const auto bits = in.subspan(head + 1, 8);
    const bool chipAnswered = in[head] == (kPullUpUntilStopped & 0xFE) &&
                              std::all_of(bits.begin(), bits.end(),
                                          [](std::uint8_t a) { return (a & kBitAnswerMask) == kBitAnswer; });
    if (!chipAnswered) {
        m_found = false; // whether the pull-up is on is not known: the chip is reset before the next use
        return LinkStatus::BadEcho;
    }
    m_pullUp = true;
    if (status != LinkStatus::Ok)
        return status;
    std::uint8_t echo = 0;
    for (int bit = 0; bit < 8; ++bit)
        echo = static_cast<std::uint8_t>(echo | ((bits[static_cast<std::size_t>(bit)] & 1u) << bit));
    const bool echoed = std::equal(command.begin(), command.end() - 1, in.begin()) && echo == last;
    return echoed ? LinkStatus::Ok : LinkStatus::BadEcho;
}

} // namespace kp36kernel
