// What only the DS2480B line driver does: found by an answer of its own, mode switches, the strong
// pull-up of parasite-powered sensors, and finding the chip again after it stopped making sense.
#include "BusSimulator.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Adapter = BusSimulator::Adapter;
using Device = BusSimulator::Device;
constexpr int kPort = 121;
constexpr int kPassiveKind = 1;
constexpr int kChipKind = 2;

class Ds2480Test : public ::testing::Test
{
protected:
    void TearDown() override { kpDone(); }

    BusSimulator& attach(Adapter adapter = Adapter::DS2480B)
    {
        kpDone();
        ports.reset();
        bus.reset();
        bus = std::make_unique<BusSimulator>(Device::DS18B20, std::string(), adapter);
        ports = std::make_unique<PortsVariable>("COM" + std::to_string(kPort) + "=" + bus->path());
        EXPECT_NE(kpInit(kPort), 0);
        return *bus;
    }

    static bool readMem(std::array<std::uint8_t, 8>& pad) { return kpReadMemDS1820(pad.data()) != 0; }

    std::unique_ptr<BusSimulator> bus;
    std::unique_ptr<PortsVariable> ports;
};

TEST_F(Ds2480Test, TheAdapterKindIsFoundWhenThePortOpens)
{
    EXPECT_EQ(kpAdapterKind(), 0) << "nothing open";

    // A passive adapter echoes the probe, which a DS2480B answers with its parameters.
    attach(Adapter::Passive);
    EXPECT_EQ(kpAdapterKind(), kPassiveKind);
    EXPECT_FALSE(asciiOf(kpReadSN()).empty());

    auto& chip = attach(Adapter::DS2480B);
    EXPECT_EQ(kpAdapterKind(), kChipKind);
    EXPECT_EQ(chip.masterResets(), 1);
    EXPECT_EQ(chip.parameterWrites(), 3) << "slew rate, write-1 time, sample offset; the rate stays";
    EXPECT_EQ(asciiOf(kpReadSN()), hexOf(chip.rom()));

    kpDone();
    EXPECT_EQ(kpAdapterKind(), 0);
}

// A host of its own on the simulator's pty, writing to the chip at a rate it chose.
class RawHost
{
public:
    explicit RawHost(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios tio{};
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    ~RawHost() { ::close(m_fd); }
    RawHost(const RawHost&) = delete;
    RawHost& operator=(const RawHost&) = delete;

    void send(speed_t speed, std::vector<std::uint8_t> bytes) const
    {
        termios tio{};
        ::tcgetattr(m_fd, &tio);
        ::cfsetspeed(&tio, speed);
        ::tcsetattr(m_fd, TCSANOW, &tio);
        ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What comes back until the line has been quiet for a while.
    std::vector<std::uint8_t> answers() const
    {
        std::vector<std::uint8_t> in;
        pollfd pfd{m_fd, POLLIN, 0};
        while (::poll(&pfd, 1, 30) > 0) {
            std::uint8_t buffer[64];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            in.insert(in.end(), buffer, buffer + n);
        }
        return in;
    }

private:
    int m_fd;
};

TEST_F(Ds2480Test, ABlockFasterThanTheChipWorksLosesTheBytesItsBufferHasNoRoomFor)
{
    // Reset, data mode, SKIP ROM, READ POWER SUPPLY, one byte of read slots, command mode. At 115200 bit/s
    // the bytes come every 87 µs while the reset keeps the chip busy for 1.1 ms: the data mode switch
    // waits in the buffer and the four after it are lost, which leaves the chip in data mode.
    struct Case
    {
        const char* rate;
        speed_t speed;
        std::uint8_t rbr; // the command that sets the chip's rate
        std::vector<std::uint8_t> answers;
        int lost;
    };
    const Case cases[] = {
        {"9600", B9600, 0x71, {0xCD, 0xCC, 0xB4, 0xFF}, 0},
        {"115200", B115200, 0x77, {0xCD}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        BusSimulator sim(Device::DS18B20, std::string(), Adapter::DS2480B);
        const RawHost host(sim.path());
        host.send(B4800, {0x00}); // the master reset
        host.send(B9600, {0xC1}); // the timing byte
        host.send(B9600, {c.rbr});
        EXPECT_EQ(host.answers().size(), c.speed == B9600 ? 1u : 0u) << "the answer comes at the new rate";
        host.send(c.speed, {0xC5, 0xE1, 0xCC, 0xB4, 0xFF, 0xE3});
        EXPECT_EQ(host.answers(), c.answers);
        EXPECT_EQ(sim.lostBytes(), c.lost);
    }
}

TEST_F(Ds2480Test, DataBytesThatLookLikeTheModeSwitchAreSentTwice)
{
    // 0xE3 in data mode switches back to command mode unless it comes twice; -29 °C as an alarm
    // limit is that byte.
    auto& sim = attach();
    ASSERT_NE(kpWriteScratchpadDS1820(0xE3, 0xE3, 0x7F), 0);
    const std::vector<std::vector<std::uint8_t>> writes = {{0xE3, 0xE3, 0x7F}};
    EXPECT_EQ(sim.scratchpadWrites(), writes);
    std::uint8_t th = 0, tl = 0, config = 0;
    ASSERT_NE(kpReadScratchpadDS1820(&th, &tl, &config), 0);
    EXPECT_EQ(th, 0xE3);
    EXPECT_EQ(tl, 0xE3);
}

TEST_F(Ds2480Test, StrongPullUpHoldsTheLineThroughAParasitePoweredConversion)
{
    struct Case
    {
        bool parasite;
        int pullUps; // armed over two readings
    };
    for (const Case c : {Case{true, 2}, Case{false, 0}}) {
        SCOPED_TRACE(c.parasite ? "parasite power" : "own supply");
        auto& sim = attach();
        sim.setParasitePower(c.parasite);
        std::array<std::uint8_t, 8> pad{};
        for (double t : {21.5, -5.25}) {
            sim.setTemperature(t);
            ASSERT_NE(kpConvertTempDS1820(), 0);
            EXPECT_EQ(sim.strongPullUpOn(), c.parasite) << "held from the end of CONVERT T";
            ASSERT_TRUE(readMem(pad));
            EXPECT_FALSE(sim.strongPullUpOn()) << "ended before the next reset";
            EXPECT_EQ(static_cast<std::int16_t>(pad[0] | pad[1] << 8), static_cast<int>(t * 16));
        }
        EXPECT_EQ(sim.brownOuts(), 0);
        EXPECT_EQ(sim.strongPullUps(), c.pullUps);
        const auto log = sim.commandLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), 0xB4), 1) << "the supply is asked once";
    }
}

TEST_F(Ds2480Test, StrongPullUpEndsWhenThePortCloses)
{
    auto& sim = attach();
    sim.setParasitePower(true);
    ASSERT_NE(kpConvertTempDS1820(), 0);
    ASSERT_TRUE(sim.strongPullUpOn());
    kpDone();
    EXPECT_FALSE(sim.strongPullUpOn());
}

TEST_F(Ds2480Test, AChipAnsweringGarbageFailsInTimeAndIsFoundAgainAfterwards)
{
    auto& sim = attach();
    sim.setTemperature(30.5);
    std::array<std::uint8_t, 8> pad{};
    ASSERT_TRUE(readMem(pad));

    sim.setFault(BusSimulator::Fault::Garbage);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kpConvertTempDS1820(), 0);
    EXPECT_FALSE(readMem(pad));
    EXPECT_EQ(asciiOf(kpReadSN()), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    sim.setFault(BusSimulator::Fault::None);
    sim.clearRecords();
    ASSERT_NE(kpConvertTempDS1820(), 0);
    ASSERT_TRUE(readMem(pad));
    EXPECT_EQ(pad[0], 0xE8) << "30.5 °C";
    EXPECT_EQ(sim.masterResets(), 1) << "found again from its master reset, once";
}

} // namespace
