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
    : BusSimulator(std::vector<Device>{device}, std::move(linkPath), adapter)
{
}

BusSimulator::BusSimulator(const std::vector<Device>& devices, std::string linkPath, Adapter adapter)
    : m_adapter(adapter), m_linkPath(std::move(linkPath))
{
    if (m_linkPath.empty()) {
        char dir[] = "/tmp/kp36-bus-XXXXXX";
        if (!::mkdtemp(dir))
            fail("mkdtemp");
        m_ownDir = dir;
        m_linkPath = m_ownDir + "/adapter";
    }
    for (Device d : devices)
        add(d, std::nullopt);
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
    return SimDevice::crc8(bytes);
}

BusSimulator::Rom BusSimulator::makeRom(std::uint8_t family, std::uint64_t serial)
{
    Rom rom{family};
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
    {
        std::lock_guard lock(m_mutex);
        for (Place& p : m_places)
            p.device.powerUp();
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
        switch (reset(Clock::now())) {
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
    const bool level = timeSlot(released, false, Clock::now());
    if (m_fault == Fault::ShortedBus)
        out.push_back(0x00);
    else
        out.push_back(released && !level ? static_cast<std::uint8_t>(byte & kReadZero) : byte);
}

// ---- the bus ----

OneWireBus::ResetAnswer BusSimulator::reset(TimePoint at)
{
    lineActivity(at);
    if (m_fault == Fault::ShortedBus)
        return ResetAnswer::Shorted;
    if (m_fault == Fault::NoPresence)
        return ResetAnswer::NoDevice;
    bool present = false;
    for (Place& p : m_places) {
        if (p.plugged) {
            p.device.reset();
            present = true;
        }
    }
    return present ? ResetAnswer::Presence : ResetAnswer::NoDevice;
}

bool BusSimulator::timeSlot(bool release, bool pulledUpAfter, TimePoint at)
{
    lineActivity(at);
    if (m_fault == Fault::ShortedBus)
        return false;
    if (m_fault == Fault::NoPresence)
        return release;
    // Open-drain: the line is high only where every device leaves it so; each device then sees that level.
    bool level = release;
    for (const Place& p : m_places) {
        if (p.plugged)
            level = level && p.device.drive(release, at);
    }
    std::vector<SimDevice*> started;
    const SimDevice::Slot slot{at, pulledUpAfter, m_conversionScale};
    for (Place& p : m_places) {
        if (p.plugged && p.device.sample(level, slot))
            started.push_back(&p.device);
    }
    if (!started.empty()) {
        powerConversions(started, pulledUpAfter);
        settle(at);
    }
    return level;
}

void BusSimulator::pullUpEnded(TimePoint at)
{
    settle(at);
    brownOutConverting();
}

void BusSimulator::lineActivity(TimePoint at)
{
    settle(at);
    brownOutConverting();
}

void BusSimulator::settle(TimePoint at)
{
    for (Place& p : m_places)
        p.device.settle(at);
}

void BusSimulator::powerConversions(const std::vector<SimDevice*>& started, bool pulledUpAfter)
{
    if (m_adapter == Adapter::DS2480B) {
        // Only a strong pull-up armed on this last slot of the command holds a parasite device up;
        // without it the conversion current browns it out at once.
        if (pulledUpAfter)
            return;
        for (SimDevice* d : started) {
            if (d->parasite()) {
                d->brownOut();
                ++m_brownOuts;
            }
        }
        return;
    }
    // The UART's idle level feeds one converting device, not two.
    const auto converting = std::count_if(m_places.begin(), m_places.end(), [](const Place& p) {
        return p.plugged && p.device.parasite() && p.device.drawing();
    });
    if (converting > 1)
        brownOutConverting();
}

void BusSimulator::brownOutConverting()
{
    for (Place& p : m_places) {
        if (p.plugged && p.device.parasite() && p.device.drawing()) {
            p.device.brownOut();
            ++m_brownOuts;
        }
    }
}

// ---- the devices ----

std::size_t BusSimulator::add(Device model, std::optional<Rom> rom)
{
    const auto row = static_cast<std::size_t>(model);
    m_places.push_back({SimDevice(model, rom.value_or(SimDevice::defaultRom(model, m_added.at(row)))), true});
    ++m_added.at(row);
    return m_places.size() - 1;
}

SimDevice& BusSimulator::at(std::size_t i)
{
    return m_places.at(i).device;
}

const SimDevice& BusSimulator::at(std::size_t i) const
{
    return m_places.at(i).device;
}

std::size_t BusSimulator::addDevice(Device model, std::optional<Rom> rom)
{
    std::lock_guard lock(m_mutex);
    return add(model, rom);
}

void BusSimulator::removeDevice(std::size_t i)
{
    std::lock_guard lock(m_mutex);
    at(i);
    m_places.erase(m_places.begin() + static_cast<std::ptrdiff_t>(i));
}

void BusSimulator::unplugDevice(std::size_t i)
{
    std::lock_guard lock(m_mutex);
    at(i);
    m_places[i].plugged = false;
}

void BusSimulator::plugDevice(std::size_t i)
{
    std::lock_guard lock(m_mutex);
    if (!m_places.at(i).plugged) {
        m_places[i].plugged = true;
        m_places[i].device.powerUp();
    }
}

bool BusSimulator::devicePlugged(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    return m_places.at(i).plugged;
}

std::size_t BusSimulator::deviceCount() const
{
    std::lock_guard lock(m_mutex);
    return m_places.size();
}

BusSimulator::Device BusSimulator::deviceModel(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    return at(i).model();
}

void BusSimulator::setConversionTimeScale(double scale)
{
    std::lock_guard lock(m_mutex);
    m_conversionScale = std::max(scale, 0.0);
}

double BusSimulator::conversionTimeScale() const
{
    std::lock_guard lock(m_mutex);
    return m_conversionScale;
}

void BusSimulator::setRom(std::size_t i, const Rom& rom)
{
    std::lock_guard lock(m_mutex);
    at(i).setRom(rom);
}

BusSimulator::Rom BusSimulator::rom(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    return at(i).rom();
}

void BusSimulator::setTemperature(std::size_t i, double celsius)
{
    std::lock_guard lock(m_mutex);
    at(i).setTemperature(celsius, m_conversionScale == 0);
}

double BusSimulator::temperature(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    return at(i).temperature();
}

void BusSimulator::setScratchpad(std::size_t i, const std::array<std::uint8_t, 8>& bytes)
{
    std::lock_guard lock(m_mutex);
    at(i).setScratchpad(bytes);
}

SimDevice::Scratchpad BusSimulator::scratchpad(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    SimDevice now = at(i); // the bus settles the device itself at its next slot, the same way
    now.settle(Clock::now());
    return now.scratchpad();
}

void BusSimulator::setStoredConfiguration(std::size_t i, std::uint8_t config)
{
    std::lock_guard lock(m_mutex);
    at(i).setStoredConfiguration(config);
}

void BusSimulator::powerOnReset(std::size_t i)
{
    std::lock_guard lock(m_mutex);
    at(i).powerUp();
}

void BusSimulator::setParasitePower(std::size_t i, bool parasite)
{
    std::lock_guard lock(m_mutex);
    at(i).setParasitePower(parasite);
}

bool BusSimulator::parasitePower(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    return at(i).parasite();
}

void BusSimulator::setCloneByte6(std::size_t i, std::optional<std::uint8_t> byte6)
{
    std::lock_guard lock(m_mutex);
    at(i).setCloneByte6(byte6);
}

void BusSimulator::setCloneTrait(std::size_t i, CloneTrait trait, bool on)
{
    std::lock_guard lock(m_mutex);
    at(i).setCloneTrait(trait, on);
}

bool BusSimulator::hasCloneTrait(std::size_t i, CloneTrait trait) const
{
    std::lock_guard lock(m_mutex);
    return at(i).hasCloneTrait(trait);
}

void BusSimulator::makeGenuine(std::size_t i)
{
    std::lock_guard lock(m_mutex);
    at(i).makeGenuine();
}

std::array<std::uint8_t, 3> BusSimulator::eeprom(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    SimDevice now = at(i); // a copy whose time has come has ended, as the bus would find at its next slot
    now.settle(Clock::now());
    return now.eeprom();
}

int BusSimulator::eepromWrites(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    SimDevice now = at(i);
    now.settle(Clock::now());
    return now.eepromWrites();
}

void BusSimulator::setFault(Fault fault)
{
    std::lock_guard lock(m_mutex);
    m_fault = fault;
}

void BusSimulator::flipReadBits(std::size_t i, int n)
{
    std::lock_guard lock(m_mutex);
    at(i).flipReadBits(n);
}

void BusSimulator::damageCrc(std::size_t i, int n)
{
    std::lock_guard lock(m_mutex);
    at(i).damageCrc(n);
}

void BusSimulator::dipAtRandom(std::size_t i, int percent, std::uint32_t seed)
{
    std::lock_guard lock(m_mutex);
    at(i).dipAtRandom(percent, seed);
}

void BusSimulator::garbageRom(std::size_t i, bool on, std::uint32_t seed)
{
    std::lock_guard lock(m_mutex);
    at(i).garbageRom(on, seed);
}

// ---- records ----

std::vector<std::uint8_t> BusSimulator::commandLog(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    return at(i).commandLog();
}

std::vector<std::vector<std::uint8_t>> BusSimulator::scratchpadWrites(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    return at(i).scratchpadWrites();
}

int BusSimulator::conversions(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    return at(i).conversions();
}

int BusSimulator::matches(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    return at(i).matches();
}

int BusSimulator::brownOuts(std::size_t i) const
{
    std::lock_guard lock(m_mutex);
    return at(i).brownOuts();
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
    for (Place& p : m_places)
        p.device.clearRecords();
    m_roundTrips = 0;
    m_bytesIn = 0;
    m_bytesOut = 0;
    m_chip.clearRecords();
    m_brownOuts = 0;
}
