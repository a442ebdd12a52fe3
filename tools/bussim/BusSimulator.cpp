#include "BusSimulator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::uint8_t kReset = 0xF0;
constexpr std::uint8_t kPresence = 0xE0;
constexpr std::uint8_t kReadZero = 0xF8; // the device holds the line low past the sample point

// Alarm limits the devices come with: 75 and 70 °C.
constexpr std::uint8_t kStoredTh = 0x4B;
constexpr std::uint8_t kStoredTl = 0x46;
// Bits of a DS18B20's configuration byte: R1 R0 are written, the others read as 1 (bit 7 as 0).
constexpr std::uint8_t kResolutionBits = 0x60;
constexpr std::uint8_t kFixedConfigBits = 0x1F;
// A genuine DS18B20's byte 6: kPowerUpByte6 from power-up, kByte6Base - (LSB & kLowNibble) after a
// conversion.
constexpr std::uint8_t kPowerUpByte6 = 0x0C;
constexpr std::uint8_t kByte6Base = 0x10;
constexpr std::uint8_t kLowNibble = 0x0F;

constexpr std::uint8_t kReadRom = 0x33;
constexpr std::uint8_t kSkipRom = 0xCC;
constexpr std::uint8_t kMatchRom = 0x55;
constexpr std::uint8_t kConvertT = 0x44;
constexpr std::uint8_t kReadScratchpad = 0xBE;
constexpr std::uint8_t kWriteScratchpad = 0x4E;
constexpr std::uint8_t kSearchRom = 0xF0;
constexpr std::uint8_t kReadPowerSupply = 0xB4;

constexpr std::uint8_t kGarbageMask = 0x5A; // Fault::Garbage answers each byte with it flipped by this

[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string("BusSimulator: ") + what + ": " + std::strerror(errno));
}

void writeAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd pfd{fd, POLLOUT, 0};
            if (::poll(&pfd, 1, 100) <= 0)
                return; // nobody reads the far end: drop the rest, as a real line would
        } else {
            return;
        }
    }
}

} // namespace

BusSimulator::BusSimulator(Device device, std::string linkPath, Adapter adapter)
    : m_device(device), m_adapter(adapter), m_linkPath(std::move(linkPath))
{
    if (m_linkPath.empty()) {
        char dir[] = "/tmp/kp36-bus-XXXXXX";
        if (!::mkdtemp(dir))
            fail("mkdtemp");
        m_ownDir = dir;
        m_linkPath = m_ownDir + "/adapter";
    }
    switch (device) {
    case Device::DS18B20:
        m_rom = makeRom(0x28, 0x0000'08C1'A2B3);
        m_pad[2] = kStoredTh;
        m_pad[3] = kStoredTl;
        break;
    case Device::DS18S20:
        m_rom = makeRom(0x10, 0x0008'0277'4C1D);
        m_pad[2] = kStoredTh;
        m_pad[3] = kStoredTl;
        break;
    case Device::Unknown:
        m_rom = makeRom(0x01, 0x0000'1A2B'3C4D);
        break;
    }
    powerUp();
    open();
}

BusSimulator::~BusSimulator()
{
    close();
    if (!m_ownDir.empty())
        ::rmdir(m_ownDir.c_str());
}

std::uint8_t BusSimulator::crc8(std::span<const std::uint8_t> bytes)
{
    std::uint8_t crc = 0;
    for (std::uint8_t byte : bytes) {
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = (crc ^ byte) & 1;
            crc >>= 1;
            if (mix)
                crc ^= 0x8C;
            byte >>= 1;
        }
    }
    return crc;
}

std::array<std::uint8_t, 8> BusSimulator::makeRom(std::uint8_t family, std::uint64_t serial)
{
    std::array<std::uint8_t, 8> rom{family};
    for (int i = 1; i <= 6; ++i)
        rom[i] = static_cast<std::uint8_t>(serial >> (8 * (i - 1)));
    rom[7] = crc8(std::span(rom).first(7));
    return rom;
}

// ---- the pty ----

void BusSimulator::open()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        fail("posix_openpt");
    char name[64];
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        fail("ptsname_r");
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        fail("open pty");
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);

    // Replace the link in one step, so a reader never finds it half made.
    const std::string fresh = m_linkPath + ".new";
    ::unlink(fresh.c_str());
    if (::symlink(name, fresh.c_str()) != 0 || ::rename(fresh.c_str(), m_linkPath.c_str()) != 0)
        fail("symlink");

    m_wake = ::eventfd(0, EFD_CLOEXEC);
    if (m_wake < 0)
        fail("eventfd");
    m_worker = std::thread(&BusSimulator::run, this);
}

void BusSimulator::close()
{
    if (!m_worker.joinable())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    m_worker.join();
    // The link goes first, so whoever notices the hang-up finds nothing to reopen.
    ::unlink(m_linkPath.c_str());
    ::close(m_master);
    ::close(m_slave);
    ::close(m_wake);
    m_master = m_slave = m_wake = -1;
}

void BusSimulator::unplug()
{
    close();
}

void BusSimulator::replug()
{
    if (m_worker.joinable())
        return;
    powerOnReset();
    {
        std::lock_guard lock(m_mutex);
        m_chip.powerUp();
    }
    open();
}

void BusSimulator::run()
{
    std::array<std::uint8_t, 4096> in{};
    std::vector<std::uint8_t> out;
    for (;;) {
        // Wake for the host's bytes, or when the chip's next answer has reached the host's end of the line.
        timespec wait{};
        timespec* timeout = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (const auto next = m_chip.nextAnswer()) {
                const auto left = std::max(*next - Clock::now(), Clock::duration::zero());
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                wait.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
                wait.tv_nsec = static_cast<long>(ns % 1'000'000'000);
                timeout = &wait;
            }
        }
        pollfd fds[] = {{m_master, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::ppoll(fds, 2, timeout, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        ssize_t n = 0;
        if (fds[0].revents) {
            n = ::read(m_master, in.data(), in.size());
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                n = 0;
            if (n == 0) {
                ::usleep(1000); // no reader on the far end yet; try again shortly
                continue;
            }
        }
        // The master's end of a pty reports the settings of the other end: the host's line speed.
        const int rate = hostRate();
        const Clock::time_point now = Clock::now();
        out.clear();
        {
            std::lock_guard lock(m_mutex);
            if (n > 0) {
                m_bytesIn += static_cast<int>(n);
                m_tripOpen = true;
            }
            for (ssize_t i = 0; i < n; ++i) {
                const std::uint8_t byte = in[static_cast<std::size_t>(i)];
                if (m_fault == Fault::Silent)
                    continue;
                if (m_fault == Fault::Garbage) {
                    out.push_back(static_cast<std::uint8_t>(byte ^ kGarbageMask));
                } else if (m_adapter == Adapter::DS2480B) {
                    // The host's UART sends the bytes one after another: each reaches the chip a byte
                    // time after the one before, or after it was written, whichever is later.
                    m_hostSendFreeAt = std::max(now, m_hostSendFreeAt) + Ds2480Chip::byteTime(rate);
                    m_chip.arrive(byte, m_hostSendFreeAt, rate);
                } else {
                    passiveByte(byte, out);
                }
            }
            m_chip.deliver(now, rate, out);
            if (!out.empty() && m_tripOpen && !m_chip.nextAnswer()) {
                ++m_roundTrips;
                m_tripOpen = false;
            }
            m_bytesOut += static_cast<int>(out.size());
        }
        writeAll(m_master, out.data(), out.size());
    }
}

int BusSimulator::hostRate() const
{
    termios host{};
    if (::tcgetattr(m_master, &host) != 0)
        return 0;
    struct Rate
    {
        speed_t code;
        int bits;
    };
    static constexpr Rate kRates[] = {{B1200, 1200},   {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
                                      {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    const speed_t speed = ::cfgetospeed(&host);
    for (const Rate& r : kRates) {
        if (r.code == speed)
            return r.bits;
    }
    return 0;
}

// ---- the passive adapter ----

void BusSimulator::passiveByte(std::uint8_t byte, std::vector<std::uint8_t>& out)
{
    if (byte == kReset) {
        switch (reset()) {
        case ResetAnswer::Presence:
            out.push_back(kPresence);
            break;
        case ResetAnswer::NoDevice:
            out.push_back(kReset);
            break;
        case ResetAnswer::Shorted:
            out.push_back(0x00);
            break;
        }
        return;
    }
    // The line is high at the sample point: a 1 written, or a read slot. A 0 read pulls the echo's low bits
    // down, a shorted line all of them.
    const bool released = byte & 1;
    const bool level = timeSlot(released, false);
    if (m_fault == Fault::ShortedBus)
        out.push_back(0x00);
    else
        out.push_back(released && !level ? static_cast<std::uint8_t>(byte & kReadZero) : byte);
}

// ---- the bus and the device ----

OneWireBus::ResetAnswer BusSimulator::reset()
{
    m_bitsIn = 0;
    m_shiftIn = 0;
    m_sendBits.clear();
    m_phase = m_fault == Fault::NoPresence ? Phase::Idle : Phase::RomCommand;
    if (m_fault == Fault::ShortedBus)
        return ResetAnswer::Shorted;
    return m_fault == Fault::NoPresence ? ResetAnswer::NoDevice : ResetAnswer::Presence;
}

bool BusSimulator::timeSlot(bool release, bool pulledUpAfter)
{
    m_slotPowered = pulledUpAfter;
    if (m_fault == Fault::ShortedBus)
        return false;
    if (m_phase == Phase::Sending) {
        const bool bit = m_sendBits[m_sendPos++];
        if (m_sendPos == m_sendBits.size())
            m_phase = Phase::Idle;
        return release && bit;
    }
    if (m_phase == Phase::Search) {
        const bool bit = (m_searchRom.at(static_cast<std::size_t>(m_searchBit / 8)) >> (m_searchBit % 8)) & 1;
        switch (m_searchStep) {
        case 0:
            m_searchStep = 1;
            return release && bit;
        case 1:
            m_searchStep = 2;
            return release && !bit;
        default:
            m_searchStep = 0;
            // A device whose bit is not the path taken drops out until the next reset; so does the one
            // that gave its last bit.
            if (release != bit || ++m_searchBit == 64)
                m_phase = Phase::Idle;
            return release;
        }
    }
    if (m_phase != Phase::Idle) {
        m_shiftIn = static_cast<std::uint8_t>((m_shiftIn >> 1) | (release ? 0x80 : 0));
        if (++m_bitsIn == 8) {
            m_bitsIn = 0;
            onByte(m_shiftIn);
        }
    }
    return release;
}

void BusSimulator::onByte(std::uint8_t byte)
{
    switch (m_phase) {
    case Phase::RomCommand:
        if (byte == kReadRom) {
            queueReadOut(m_rom);
        } else if (byte == kSkipRom) {
            m_phase = Phase::FunctionCommand;
        } else if (byte == kMatchRom) {
            m_received.clear();
            m_phase = Phase::MatchRom;
        } else if (byte == kSearchRom) {
            m_searchRom = onTheWire(m_rom);
            m_searchBit = 0;
            m_searchStep = 0;
            m_phase = Phase::Search;
        } else {
            m_phase = Phase::Idle;
        }
        break;
    case Phase::MatchRom:
        m_received.push_back(byte);
        if (m_received.size() == m_rom.size())
            m_phase = std::equal(m_rom.begin(), m_rom.end(), m_received.begin()) ? Phase::FunctionCommand
                                                                                 : Phase::Idle;
        break;
    case Phase::FunctionCommand:
        m_phase = Phase::Idle;
        if (m_device == Device::Unknown)
            break;
        m_commandLog.push_back(byte);
        if (byte == kConvertT) {
            ++m_conversions;
            // Behind a DS2480B a parasite-powered device is held up only by a strong pull-up armed on
            // this last slot of the command; without it the conversion current browns it out.
            if (m_parasite && m_adapter == Adapter::DS2480B && !m_slotPowered) {
                ++m_brownOuts;
                powerUpScratchpad();
            } else {
                measure();
            }
        } else if (byte == kReadScratchpad) {
            // The raw generator's output, unlike the standard distributions, is the same everywhere.
            if (m_dipPercent > 0 && m_dips() % 100 < static_cast<unsigned>(m_dipPercent))
                powerUpScratchpad();
            queueReadOut(m_pad);
        } else if (byte == kWriteScratchpad) {
            m_received.clear();
            m_expected = m_device == Device::DS18B20 ? 3 : 2;
            m_phase = Phase::Receiving;
        } else if (byte == kReadPowerSupply) {
            // One read slot: a parasite-powered device pulls it low.
            m_sendBits.assign(1, !m_parasite);
            m_sendPos = 0;
            m_phase = Phase::Sending;
        }
        break;
    case Phase::Receiving:
        storeWrittenByte(m_received.size(), byte);
        m_received.push_back(byte);
        if (m_received.size() == m_expected) {
            m_writes.push_back(m_received);
            m_phase = Phase::Idle;
        }
        break;
    case Phase::Idle:
    case Phase::Search:
    case Phase::Sending:
        break;
    }
}

std::vector<std::uint8_t> BusSimulator::onTheWire(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> wire(bytes.begin(), bytes.end());
    if (m_flips != 0) {
        wire[1] ^= 0x08;
        if (m_flips > 0)
            --m_flips;
    }
    if (m_crcDamage != 0) {
        wire.back() ^= 0xFF;
        if (m_crcDamage > 0)
            --m_crcDamage;
    }
    return wire;
}

void BusSimulator::queueReadOut(std::span<const std::uint8_t> bytes)
{
    m_sendBits.clear();
    for (std::uint8_t b : onTheWire(bytes)) {
        for (int bit = 0; bit < 8; ++bit)
            m_sendBits.push_back((b >> bit) & 1);
    }
    m_sendPos = 0;
    m_phase = Phase::Sending;
}

void BusSimulator::measure()
{
    if (std::isnan(m_temperature))
        return; // the scratchpad was set byte by byte: keep it as given
    if (m_device == Device::DS18B20) {
        // Resolution bits R1 R0: 9..12 bits; the bits below the resolution read as 0.
        const int resolution = 9 + ((m_pad[4] >> 5) & 3);
        auto raw = static_cast<std::int16_t>(std::lround(m_temperature * 16));
        raw = static_cast<std::int16_t>(raw & ~((1 << (12 - resolution)) - 1));
        m_pad[0] = static_cast<std::uint8_t>(raw & 0xFF);
        m_pad[1] = static_cast<std::uint8_t>((raw >> 8) & 0xFF);
        m_pad[6] = m_cloneByte6.value_or(static_cast<std::uint8_t>(kByte6Base - (m_pad[0] & kLowNibble)));
    } else if (m_device == Device::DS18S20) {
        // Half degrees in bytes 0-1, and COUNT_REMAIN so that
        // T = (half >> 1) - 0.25 + (COUNT_PER_C - COUNT_REMAIN) / COUNT_PER_C, with COUNT_PER_C = 16.
        const auto half = static_cast<int>(std::floor(m_temperature * 2 + 0.5));
        const int whole = half >> 1;
        const long remain = 16 - std::lround((m_temperature - whole + 0.25) * 16);
        m_pad[0] = static_cast<std::uint8_t>(half & 0xFF);
        m_pad[1] = half < 0 ? 0xFF : 0x00;
        m_pad[6] = static_cast<std::uint8_t>(std::clamp(remain, 1L, 16L));
        m_pad[7] = 0x10;
    }
    m_pad[8] = crc8(std::span(m_pad).first(8));
}

void BusSimulator::storeWrittenByte(std::size_t index, std::uint8_t value)
{
    if (index < 2) {
        m_pad[2 + index] = value;
    } else {
        m_pad[4] = static_cast<std::uint8_t>((value & kResolutionBits) | kFixedConfigBits);
    }
    m_pad[8] = crc8(std::span(m_pad).first(8));
}

void BusSimulator::powerUp()
{
    m_phase = Phase::Idle;
    m_bitsIn = 0;
    m_shiftIn = 0;
    m_sendBits.clear();
    powerUpScratchpad();
}

void BusSimulator::powerUpScratchpad()
{
    // Scratchpad bytes 5-7 from power-up: reserved 0xFF, then 0x0C and 0x10 (COUNT REMAIN and COUNT PER °C
    // of a DS18S20, which together with 0x00AA decode to 85.0; a DS18B20's power-up signature).
    switch (m_device) {
    case Device::DS18B20:
        m_pad[0] = 0x50;
        m_pad[1] = 0x05;
        m_pad[4] = m_storedConfig;
        break;
    case Device::DS18S20:
        m_pad[0] = 0xAA;
        m_pad[1] = 0x00;
        m_pad[4] = 0xFF;
        break;
    case Device::Unknown:
        return; // it has no scratchpad
    }
    m_pad[5] = 0xFF;
    m_pad[6] = kPowerUpByte6;
    m_pad[7] = 0x10;
    m_pad[8] = crc8(std::span(m_pad).first(8));
}

// ---- settings and records ----

void BusSimulator::setRom(const std::array<std::uint8_t, 8>& rom)
{
    std::lock_guard lock(m_mutex);
    m_rom = rom;
}

std::array<std::uint8_t, 8> BusSimulator::rom() const
{
    std::lock_guard lock(m_mutex);
    return m_rom;
}

void BusSimulator::setTemperature(double celsius)
{
    std::lock_guard lock(m_mutex);
    m_temperature = celsius;
    measure();
}

void BusSimulator::setScratchpad(const std::array<std::uint8_t, 8>& bytes)
{
    std::lock_guard lock(m_mutex);
    std::copy(bytes.begin(), bytes.end(), m_pad.begin());
    m_pad[8] = crc8(bytes);
    m_temperature = NAN;
}

std::array<std::uint8_t, 9> BusSimulator::scratchpad() const
{
    std::lock_guard lock(m_mutex);
    return m_pad;
}

void BusSimulator::setStoredConfiguration(std::uint8_t config)
{
    std::lock_guard lock(m_mutex);
    m_storedConfig = static_cast<std::uint8_t>((config & kResolutionBits) | kFixedConfigBits);
}

void BusSimulator::powerOnReset()
{
    std::lock_guard lock(m_mutex);
    powerUp();
}

void BusSimulator::setParasitePower(bool parasite)
{
    std::lock_guard lock(m_mutex);
    m_parasite = parasite;
}

void BusSimulator::setCloneByte6(std::optional<std::uint8_t> byte6)
{
    std::lock_guard lock(m_mutex);
    m_cloneByte6 = byte6;
}

void BusSimulator::setFault(Fault fault)
{
    std::lock_guard lock(m_mutex);
    m_fault = fault;
}

void BusSimulator::flipReadBits(int n)
{
    std::lock_guard lock(m_mutex);
    m_flips = n;
}

void BusSimulator::damageCrc(int n)
{
    std::lock_guard lock(m_mutex);
    m_crcDamage = n;
}

void BusSimulator::dipAtRandom(int percent, std::uint32_t seed)
{
    std::lock_guard lock(m_mutex);
    m_dipPercent = std::clamp(percent, 0, 100);
    m_dips.seed(seed);
}

std::vector<std::uint8_t> BusSimulator::commandLog() const
{
    std::lock_guard lock(m_mutex);
    return m_commandLog;
}

std::vector<std::vector<std::uint8_t>> BusSimulator::scratchpadWrites() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

int BusSimulator::conversions() const
{
    std::lock_guard lock(m_mutex);
    return m_conversions;
}

int BusSimulator::roundTrips() const
{
    std::lock_guard lock(m_mutex);
    return m_roundTrips;
}

int BusSimulator::bytesIn() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesIn;
}

int BusSimulator::bytesOut() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesOut;
}

int BusSimulator::masterResets() const
{
    std::lock_guard lock(m_mutex);
    return m_chip.masterResets();
}

int BusSimulator::parameterWrites() const
{
    std::lock_guard lock(m_mutex);
    return m_chip.parameterWrites();
}

int BusSimulator::strongPullUps() const
{
    std::lock_guard lock(m_mutex);
    return m_chip.strongPullUps();
}

bool BusSimulator::strongPullUpOn() const
{
    std::lock_guard lock(m_mutex);
    return m_chip.pullUpOn();
}

int BusSimulator::brownOuts() const
{
    std::lock_guard lock(m_mutex);
    return m_brownOuts;
}

int BusSimulator::lostBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_chip.lostBytes();
}

void BusSimulator::clearRecords()
{
    std::lock_guard lock(m_mutex);
    m_commandLog.clear();
    m_writes.clear();
    m_conversions = 0;
    m_roundTrips = 0;
    m_bytesIn = 0;
    m_bytesOut = 0;
    m_chip.clearRecords();
    m_brownOuts = 0;
}
