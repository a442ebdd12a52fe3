// Thermometers on the kernel's 1-Wire bus as ports COM97 and up, against a fake sysfs tree.
#include "BackgroundReader.h"
#include "FakeW1Tree.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes8 = std::array<std::uint8_t, 8>;
using namespace std::chrono_literals;

// Scratchpad bytes 0-7: a DS18B20 at 25.0625 °C and 12 bits, one at 9 bits, a DS18S20 at 25.0 °C; all
// with TH 75 and TL 70.
constexpr Bytes8 kB20 = {0x91, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x0F, 0x10};
constexpr Bytes8 kB20NineBits = {0x90, 0x01, 0x4B, 0x46, 0x1F, 0xFF, 0x00, 0x10};
constexpr Bytes8 kS20 = {0x32, 0x00, 0x4B, 0x46, 0xFF, 0xFF, 0x0C, 0x10};

constexpr const char* kB20Folder = "28-0000075d0a1b";
constexpr const char* kOtherB20Folder = "28-000008c1a2b3";
constexpr const char* kS20Folder = "10-000802774c1d";
// Family 02 is no thermometer. Its ROM code 02 1C B8 01 00 00 00 A2 had its CRC worked out by hand.
constexpr const char* kOtherFolder = "02-00000001b81c";
constexpr const char* kOtherSerial = "021CB801000000A2";

// The serial number text of a folder "ff-<48-bit serial>", through the bus simulator's ROM code.
std::string serialOf(const std::string& folder)
{
    return hexOf(FakeW1Tree::romOf(folder));
}

std::string serial()
{
    return asciiOf(kpReadSN());
}

bool readMem(Bytes8& out)
{
    return kpReadMemDS1820(out.data()) != 0;
}

std::set<int> listedPorts()
{
    std::set<int> ports;
    std::stringstream entries(asciiOf(kpCOMPortList()));
    std::string entry;
    while (std::getline(entries, entry, ':'))
        ports.insert(std::stoi(entry.substr(3)));
    return ports;
}

// The serial number behind every listed port from 97 up.
std::map<int, std::string> sensorPorts()
{
    std::map<int, std::string> serials;
    for (int port : listedPorts()) {
        // The ports of whole buses come after 128 (W1BusTest's).
        if (port < 97 || port > 128)
            continue;
        serials[port] = kpInit(port) ? serial() : "<no init>";
        kpDone();
    }
    return serials;
}

// One thread's signal to another, with a guard time so a fault shows as a failure, not a hang.
class Signal
{
public:
    void set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_set = true;
        }
        m_changed.notify_all();
    }
    bool wait(std::chrono::milliseconds guard = 5s)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, guard, [this] { return m_set; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

class W1SensorTest : public ::testing::Test
{
protected:
    void SetUp() override { ::unsetenv("KP36_PORTS"); }
    void TearDown() override { kpDone(); }

    // Puts a FIFO in place of a device's w1_slave: a read of it blocks as the kernel's does while the
    // sensor converts, until the test's "kernel" thread opens the other end and writes.
    std::string blockingW1Slave(const std::string& device)
    {
        tree.addDevice(device);
        std::string fifo = tree.path(device, "w1_slave");
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        return fifo;
    }

    // Lets go every read blocked in opening a FIFO: a writer comes and goes, so each of them reads an
    // empty text (the kernel's answer when the sensor is silent) and ends.
    static void releaseReaders(const std::string& fifo)
    {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); // fails with no reader
        if (fd >= 0)
            ::close(fd);
    }

    FakeW1Tree tree;
};

// ---- the port list ----

struct ListCase
{
    const char* ports; // KP36_PORTS; "@" stands for the fake tree's root
    std::map<int, std::string> serials;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << "KP36_PORTS of " << std::strlen(c.ports) << " characters";
}

class W1PortListTest : public W1SensorTest, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(W1PortListTest, ThermometersTakeTheFreeNumbersFrom97InTheOrderOfTheirNames)
{
    tree.addDevice(kOtherB20Folder, FakeW1Tree::w1Slave(kB20));
    tree.addDevice(kS20Folder, FakeW1Tree::w1Slave(kS20));
    tree.addDevice(kOtherFolder);
    tree.addDevice("w1_bus_master1");
    // As in sysfs, a device entry may be a link to the folder.
    std::filesystem::create_directories(tree.root() + "/../bus/" + kB20Folder);
    std::filesystem::create_directory_symlink("../bus/" + std::string(kB20Folder), tree.path(kB20Folder));

    std::string value = GetParam().ports;
    for (auto at = value.find('@'); at != std::string::npos; at = value.find('@'))
        value.replace(at, 1, tree.root());
    PortsVariable ports(value);

    std::map<int, std::string> expected;
    for (const auto& [port, folder] : GetParam().serials)
        expected[port] = folder == kOtherFolder ? kOtherSerial : serialOf(folder);
    EXPECT_EQ(sensorPorts(), expected) << value;
}

INSTANTIATE_TEST_SUITE_P(
    Variable, W1PortListTest,
    ::testing::Values(
        ListCase{"", {{97, kS20Folder}, {98, kB20Folder}, {99, kOtherB20Folder}}},
        // A thermometer named in the variable keeps its number and leaves the others theirs in order.
        ListCase{"COM97=@/28-000008c1a2b3", {{97, kOtherB20Folder}, {98, kS20Folder}, {99, kB20Folder}}},
        ListCase{"COM128=@/28-0000075d0a1b/", {{97, kS20Folder}, {98, kOtherB20Folder}, {128, kB20Folder}}},
        // Numbers the variable takes are skipped, listed or not; any device folder may be named.
        ListCase{"COM98=/nonexistent;COM99=@/02-00000001b81c",
                 {{97, kS20Folder}, {99, kOtherFolder}, {100, kB20Folder}, {101, kOtherB20Folder}}}));

TEST_F(W1SensorTest, ThirtyTwoThermometersAtMost)
{
    for (int i = 0; i <= 32; ++i) {
        char name[20];
        std::snprintf(name, sizeof name, "28-0000000000%02x", i);
        tree.addDevice(name, FakeW1Tree::w1Slave(kB20));
    }
    const auto ports = sensorPorts();
    ASSERT_EQ(ports.size(), 32u);
    EXPECT_EQ(ports.begin()->first, 97);
    EXPECT_EQ(ports.rbegin()->first, 128);
    EXPECT_EQ(ports.rbegin()->second, serialOf("28-00000000001f"));
}

// ---- what w1_slave says ----

struct W1SlaveCase
{
    const char* name;
    const char* folder;
    std::string text;
    bool converts;
    std::optional<Bytes8> bytes; // nullopt: the read fails
};

void PrintTo(const W1SlaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class W1SlaveTest : public W1SensorTest, public ::testing::WithParamInterface<W1SlaveCase>
{
};

TEST_P(W1SlaveTest, ScratchpadComesFromACheckedKernelText)
{
    const auto& c = GetParam();
    tree.addDevice(c.folder);
    tree.write(c.folder, "w1_slave", c.text);
    PortsVariable ports("COM100=" + tree.path(c.folder));
    ASSERT_NE(kpInit(100), 0);
    EXPECT_EQ(serial(), serialOf(c.folder));

    EXPECT_EQ(kpConvertTempDS1820() != 0, c.converts);
    std::array<std::uint8_t, 10> buffer;
    buffer.fill(0xA5);
    ASSERT_EQ(kpReadMemDS1820(buffer.data()) != 0, c.bytes.has_value());
    std::uint8_t th = 0, tl = 0, config = 0;
    ASSERT_EQ(kpReadScratchpadDS1820(&th, &tl, &config) != 0, c.bytes.has_value());
    if (!c.bytes)
        return;
    EXPECT_EQ(hexOf(std::span(buffer).first(8)), hexOf(*c.bytes));
    EXPECT_EQ(buffer[8], 0xA5) << "nothing past byte 7";
    EXPECT_EQ(buffer[9], 0xA5);
    EXPECT_EQ(th, (*c.bytes)[2]);
    EXPECT_EQ(tl, (*c.bytes)[3]);
    EXPECT_EQ(config, (*c.bytes)[4]);
}

std::string withoutNinthByte(std::string text)
{
    constexpr std::size_t kByteText = 3; // "xx "
    return text.erase(8 * kByteText, kByteText);
}

std::array<std::uint8_t, 9> withWrongCrc(const Bytes8& bytes)
{
    std::array<std::uint8_t, 9> pad{};
    std::copy(bytes.begin(), bytes.end(), pad.begin());
    pad[8] = static_cast<std::uint8_t>(BusSimulator::crc8(bytes) ^ 0x01);
    return pad;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, W1SlaveTest,
    ::testing::Values(
        W1SlaveCase{"DS18B20", kB20Folder, FakeW1Tree::w1Slave(kB20), true, kB20},
        W1SlaveCase{"DS18S20", kS20Folder, FakeW1Tree::w1Slave(kS20), true, kS20},
        W1SlaveCase{"CrcNo", kB20Folder, FakeW1Tree::w1SlaveOf(withWrongCrc(kB20), "NO"), true, std::nullopt},
        W1SlaveCase{"YesOnBytesWhoseCrcFails", kB20Folder, FakeW1Tree::w1SlaveOf(withWrongCrc(kB20), "YES"),
                    true, std::nullopt},
        // Zeros, what a shorted line reads as, pass the CRC.
        W1SlaveCase{"AllZeroYes", kB20Folder, FakeW1Tree::w1Slave({}), true, std::nullopt},
        W1SlaveCase{"EightBytes", kB20Folder, withoutNinthByte(FakeW1Tree::w1Slave(kB20)), true,
                    std::nullopt},
        // The kernel gives an empty text when the sensor does not answer.
        W1SlaveCase{"Empty", kB20Folder, "", true, std::nullopt},
        W1SlaveCase{"Unparsable", kB20Folder, "91 01 4b 46 7f ff 0f 10 zz : crc=zz YES\n", true,
                    std::nullopt},
        // A device of another kind has a serial number but no scratchpad.
        W1SlaveCase{"UnknownFamily", kOtherFolder, FakeW1Tree::w1Slave(kB20), false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a sensor unplugged ----

TEST_F(W1SensorTest, VanishedFolderFailsEveryCallAtOnceAndComesBackByItself)
{
    tree.addDevice(kB20Folder, FakeW1Tree::w1Slave(kB20));
    ASSERT_NE(kpInit(97), 0);
    const std::string known = serial();
    ASSERT_EQ(known, serialOf(kB20Folder));

    // Gone between the conversion and the read: the text read belongs to no sensor any more.
    ASSERT_NE(kpConvertTempDS1820(), 0);
    tree.unplug(kB20Folder);
    const auto start = std::chrono::steady_clock::now();
    Bytes8 pad{};
    std::uint8_t th, tl, config;
    EXPECT_FALSE(readMem(pad));
    EXPECT_EQ(serial(), "");
    EXPECT_EQ(kpConvertTempDS1820(), 0);
    EXPECT_FALSE(readMem(pad));
    EXPECT_EQ(kpReadScratchpadDS1820(&th, &tl, &config), 0);
    EXPECT_EQ(kpWriteScratchpadDS1820(0x4B, 0x46, 0x7F), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 450ms) << "within one call's budget, all of them";
    EXPECT_EQ(listedPorts().count(97), 0u);
    EXPECT_EQ(kpInit(97), 0);

    tree.replug(kB20Folder);
    EXPECT_EQ(listedPorts().count(97), 1u);
    ASSERT_NE(kpInit(97), 0);
    tree.unplug(kB20Folder);
    EXPECT_EQ(serial(), "");
    tree.replug(kB20Folder);
    EXPECT_EQ(serial(), known) << "back without opening the port again";
    ASSERT_NE(kpConvertTempDS1820(), 0);
    ASSERT_TRUE(readMem(pad));
    EXPECT_EQ(hexOf(pad), hexOf(kB20));
}

// ---- the kernel's blocking read ----

TEST_F(W1SensorTest, KernelConversionRunsWhileTheCallerWaitsOutItsOwn)
{
    const std::string fifo = blockingW1Slave(kB20Folder);
    Signal readUnderWay, conversionOver;
    std::thread kernel([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY); // returns once the library has begun its read
        readUnderWay.set();
        conversionOver.wait();
        const std::string text = FakeW1Tree::w1Slave(kB20);
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
    });

    ASSERT_NE(kpInit(97), 0);
    ASSERT_NE(kpConvertTempDS1820(), 0);
    // Here the program waits its 750 ms: the kernel's conversion must already be under way, or the two
    // waits would add up to twice the conversion time for every reading.
    EXPECT_TRUE(readUnderWay.wait()) << "the read did not start with the conversion";
    conversionOver.set();
    Bytes8 pad{};
    EXPECT_TRUE(readMem(pad));
    EXPECT_EQ(hexOf(pad), hexOf(kB20));
    kernel.join();
}

TEST_F(W1SensorTest, StuckKernelReadFailsTheCallAndLeavesTheNextReadingClean)
{
    const std::string stuck = blockingW1Slave(kB20Folder);
    // The next conversion's w1_slave, put in place while the stuck read still holds the old one.
    const std::string next = tree.path(kB20Folder, "w1_slave.next");
    ASSERT_EQ(::mkfifo(next.c_str(), 0644), 0);
    Signal release;
    std::thread kernel([&] {
        const auto serve = [](const std::string& fifo, const Bytes8& bytes,
                              const std::function<void()>& convert) {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            convert();
            const std::string text = FakeW1Tree::w1Slave(bytes);
            EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
            ::close(fd);
        };
        serve(stuck, kB20NineBits, [&] { release.wait(10s); });
        // The stuck read has ended before the next one begins, well before the next one's text comes.
        serve(stuck, kB20, [] { std::this_thread::sleep_for(100ms); });
    });

    ASSERT_NE(kpInit(97), 0);
    ASSERT_NE(kpConvertTempDS1820(), 0);
    const auto start = std::chrono::steady_clock::now();
    Bytes8 pad{};
    EXPECT_FALSE(readMem(pad));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    std::filesystem::rename(next, stuck);
    ASSERT_NE(kpConvertTempDS1820(), 0);
    release.set();
    ASSERT_TRUE(readMem(pad));
    EXPECT_EQ(hexOf(pad), hexOf(kB20)) << "the late text of the stuck read is not taken for the new one";
    kernel.join();
}

// ---- a read the kernel never lets return (a stuck bus): a FIFO nobody writes, whose open() blocks ----

TEST_F(W1SensorTest, ReadThatNeverReturnsFailsInTimeAndTheNextReadingNeedNotWaitForIt)
{
    const std::string fifo = blockingW1Slave(kB20Folder);
    ASSERT_NE(kpInit(97), 0);
    ASSERT_NE(kpConvertTempDS1820(), 0);
    const auto start = std::chrono::steady_clock::now();
    Bytes8 pad{};
    EXPECT_FALSE(readMem(pad));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    // The sensor answers again, while the stuck read still waits on the old w1_slave.
    const std::string stuck = tree.path(kB20Folder, "w1_slave.stuck");
    std::filesystem::rename(fifo, stuck);
    tree.write(kB20Folder, "w1_slave", FakeW1Tree::w1Slave(kB20));
    ASSERT_NE(kpConvertTempDS1820(), 0);
    EXPECT_TRUE(readMem(pad)) << "the reading waited behind the stuck read";
    EXPECT_EQ(hexOf(pad), hexOf(kB20));
    std::uint8_t th = 0, tl = 0, config = 0;
    EXPECT_NE(kpReadScratchpadDS1820(&th, &tl, &config), 0) << "a read without a conversion";
    releaseReaders(stuck);
}

// Threads of this process reading a w1_slave; by name, since a sanitizer may start threads of its own.
std::size_t threadCount()
{
    std::size_t n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        n += name == kp36kernel::BackgroundReader::kThreadName ? 1 : 0;
    }
    return n;
}

TEST_F(W1SensorTest, StuckReadsAreFewAndNeverWaitedFor)
{
    const std::string fifo = blockingW1Slave(kB20Folder);
    ASSERT_NE(kpInit(97), 0);
    const std::size_t threadsBefore = threadCount();
    const auto start = std::chrono::steady_clock::now();
    // Each conversion starts a read, and each of them sticks.
    int started = 0;
    while (started < 100 && kpConvertTempDS1820() != 0)
        ++started;
    EXPECT_GE(started, 1);
    EXPECT_LE(started, 8) << "a few, not one a reading";
    Bytes8 pad{};
    EXPECT_FALSE(readMem(pad)) << "nor is a read of its own started";
    EXPECT_LE(threadCount(), threadsBefore + static_cast<std::size_t>(started));
    EXPECT_NE(kpDone(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "refused at once, closed at once";

    // Once the kernel lets them go, they end, and readings resume.
    const std::string stuck = tree.path(kB20Folder, "w1_slave.stuck");
    std::filesystem::rename(fifo, stuck);
    tree.write(kB20Folder, "w1_slave", FakeW1Tree::w1Slave(kB20));
    // Again and again: a read started last may reach the FIFO only after a release.
    const auto guard = std::chrono::steady_clock::now() + 5s;
    while (threadCount() > threadsBefore && std::chrono::steady_clock::now() < guard) {
        releaseReaders(stuck);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_LE(threadCount(), threadsBefore);
    ASSERT_NE(kpInit(97), 0);
    ASSERT_NE(kpConvertTempDS1820(), 0);
    EXPECT_TRUE(readMem(pad));
    EXPECT_EQ(hexOf(pad), hexOf(kB20));
}

TEST_F(W1SensorTest, ProcessEndsAtOnceWithAReadThatNeverReturns)
{
    blockingW1Slave(kB20Folder);
    // A process started afresh, so that no other test's threads are copied into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(5); // a process that does not end is killed, and the test fails
            kpInit(97);
            kpConvertTempDS1820();
            Bytes8 pad{};
            readMem(pad); // fails, the read stuck in the kernel
            // exit() leaves the fake tree's destructor out, but runs the library's own.
            std::filesystem::remove_all(std::filesystem::path(tree.root()).parent_path());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- writing the scratchpad ----

TEST_F(W1SensorTest, SettingTheKernelNeverTakesFailsInTime)
{
    tree.addDevice(kB20Folder, FakeW1Tree::w1Slave(kB20NineBits));
    // A FIFO nobody reads: the write blocks in open(), as one held by a stuck bus does.
    const std::string resolution = tree.path(kB20Folder, "resolution");
    ASSERT_EQ(::mkfifo(resolution.c_str(), 0644), 0);
    ASSERT_NE(kpInit(97), 0);
    Bytes8 pad{};
    ASSERT_TRUE(readMem(pad));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kpWriteScratchpadDS1820(0x4B, 0x46, 0x7F), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // Readings go on meanwhile; then the write lands and its thread ends.
    EXPECT_TRUE(readMem(pad));
    const int fd = ::open(resolution.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    pollfd ready{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&ready, 1, 5000), 1);
    char text[8] = {};
    EXPECT_EQ(::read(fd, text, sizeof text), 3);
    EXPECT_STREQ(text, "12\n");
    ::close(fd);
}

struct WriteCase
{
    const char* name;
    const char* folder;
    Bytes8 bytes;                                  // the scratchpad before
    std::map<std::string, std::string> attributes; // files besides w1_slave, with their text
    const char* readOnly;                          // a file the kernel refuses to write, or empty
    std::array<std::uint8_t, 3> written;           // TH, TL, configuration
    bool result;
    std::map<std::string, std::string> after; // files whose text changes
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class W1WriteTest : public W1SensorTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(W1WriteTest, SettingsGoThroughTheKernelsAttributes)
{
    const auto& c = GetParam();
    const std::string w1Slave = FakeW1Tree::w1Slave(c.bytes);
    tree.addDevice(c.folder, w1Slave);
    for (const auto& [file, text] : c.attributes)
        tree.write(c.folder, file, text);
    std::optional<ReadOnlyFile> refusing;
    if (*c.readOnly) {
        refusing.emplace(tree.path(c.folder, c.readOnly));
        if (!refusing->ok())
            GTEST_SKIP() << "no way here to make a file refuse writes";
    }
    PortsVariable ports("COM100=" + tree.path(c.folder));
    ASSERT_NE(kpInit(100), 0);

    // The program reads the settings first and writes them back changed.
    std::uint8_t th, tl, config;
    ASSERT_NE(kpReadScratchpadDS1820(&th, &tl, &config), 0);
    EXPECT_EQ(kpWriteScratchpadDS1820(c.written[0], c.written[1], c.written[2]) != 0, c.result);

    std::map<std::string, std::string> files = c.attributes;
    files["w1_slave"] = w1Slave;
    for (const auto& [file, text] : c.after)
        files[file] = text;
    for (const auto& [file, text] : files)
        EXPECT_EQ(tree.read(c.folder, file), text) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, W1WriteTest,
    ::testing::Values(
        WriteCase{"ResolutionAttribute",
                  kB20Folder,
                  kB20NineBits,
                  {{"resolution", "9\n"}},
                  "",
                  {0x4B, 0x46, 0x7F},
                  true,
                  {{"resolution", "12\n"}}},
        // Older kernels take the number of bits written to w1_slave.
        WriteCase{"OlderKernel",
                  kB20Folder,
                  kB20NineBits,
                  {},
                  "",
                  {0x4B, 0x46, 0x3F},
                  true,
                  {{"w1_slave", "10\n"}}},
        // Nothing to change: nothing written, so no root is needed for it.
        WriteCase{
            "AlreadySet", kB20Folder, kB20, {{"resolution", "untouched"}}, "", {0x4B, 0x46, 0x7F}, true, {}},
        WriteCase{"ResolutionRefused",
                  kB20Folder,
                  kB20NineBits,
                  {{"resolution", "9\n"}},
                  "resolution",
                  {0x4B, 0x46, 0x7F},
                  false,
                  {}},
        WriteCase{
            "OlderKernelRefused", kB20Folder, kB20NineBits, {}, "w1_slave", {0x4B, 0x46, 0x7F}, false, {}},
        // A DS18S20 has no configuration byte; its alarm bytes go through the alarms attribute, TL first.
        WriteCase{"DS18S20Alarms",
                  kS20Folder,
                  kS20,
                  {{"alarms", "70 75\n"}},
                  "",
                  {30, 0xF6, 0x7F},
                  true,
                  {{"alarms", "-10 30\n"}}},
        // The kernel would swap them.
        WriteCase{"AlarmsTheKernelWouldSwap",
                  kS20Folder,
                  kS20,
                  {{"alarms", "70 75\n"}},
                  "",
                  {0xF6, 30, 0},
                  false,
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
