// The devices of one of the kernel's 1-Wire bus masters as one port ("w1 bus N", COM128 + N), against a
// fake sysfs tree: the search, the bulk conversion, addressed reads and writes, sensors that come and go.
#include "FakeW1Tree.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes8 = std::array<std::uint8_t, 8>;
using namespace std::chrono_literals;

// Four DS18B20 at distinct temperatures (21.0, 22.5, 23.0625, 24.5 °C), 12 bits, TH 75, TL 70.
constexpr Bytes8 kAt21 = {0x50, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x00, 0x10};
constexpr Bytes8 kAt22 = {0x68, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x08, 0x10};
constexpr Bytes8 kAt23 = {0x71, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x0F, 0x10};
constexpr Bytes8 kAt24 = {0x88, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x08, 0x10};
// A DS18S20 at 25.0 °C.
constexpr Bytes8 kS20At25 = {0x32, 0x00, 0x4B, 0x46, 0xFF, 0xFF, 0x0C, 0x10};

struct Device
{
    const char* folder;
    Bytes8 bytes;
};
const Device kSensors[] = {{"28-0000075d0a1b", kAt21},
                           {"28-000008c1a2b3", kAt22},
                           {"10-000802774c1d", kS20At25},
                           {"28-00000a00f00d", kAt23}};
const Device kOtherMastersSensor = {"28-0000000bbb01", kAt24};
// Family 02 is no thermometer; its folder has no w1_slave.
constexpr const char* kNotAThermometer = "02-00000001b81c";

constexpr int kBusPort = 129; // w1_bus_master1

std::string romText(const std::string& folder)
{
    return hexOf(FakeW1Tree::romOf(folder));
}

std::u16string u16(const std::string& ascii)
{
    return {ascii.begin(), ascii.end()};
}

const uint16_t* rom16(const std::u16string& text)
{
    return reinterpret_cast<const uint16_t*>(text.c_str());
}

// The scratchpad bytes 0-7 of one ROM code as hex, or "<failed>".
std::string readRom(const std::string& rom)
{
    const std::u16string text = u16(rom);
    std::array<std::uint8_t, 9> buffer{};
    buffer.fill(0xA5);
    if (kpReadMemROM(rom16(text), buffer.data()) == 0)
        return "<failed>";
    EXPECT_EQ(buffer[8], 0xA5) << "nothing past byte 7";
    return hexOf(std::span(buffer).first(8));
}

std::vector<std::string> search()
{
    std::vector<std::string> roms;
    std::stringstream entries(asciiOf(kpSearchROM()));
    std::string entry;
    while (std::getline(entries, entry, ':'))
        roms.push_back(entry);
    return roms;
}

// The opens and finished writes of files in watched folders, in the order they happened: "open w1_slave
// 28-...", "written therm_bulk_read master". Events of one inotify queue keep their order.
class FileEvents
{
public:
    FileEvents() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FileEvents() { ::close(m_fd); }
    FileEvents(const FileEvents&) = delete;
    FileEvents& operator=(const FileEvents&) = delete;

    void watch(const std::string& folder, const std::string& label)
    {
        const int wd = ::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_CLOSE_WRITE);
        ASSERT_GE(wd, 0) << folder;
        m_labels[wd] = label;
    }

    // Every event so far, waiting up to guard for at least `atLeast` of them.
    std::vector<std::string> take(std::size_t atLeast = 0, std::chrono::milliseconds guard = 5s)
    {
        const auto end = std::chrono::steady_clock::now() + guard;
        for (;;) {
            drain();
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (m_events.size() >= atLeast || left <= 0ms)
                break;
            pollfd ready{m_fd, POLLIN, 0};
            ::poll(&ready, 1, static_cast<int>(left.count()));
        }
        return std::exchange(m_events, {});
    }

private:
    void drain()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // The folder's own opens (a listing of it) name no file.
                if (event->len == 0 || (event->mask & IN_ISDIR))
                    continue;
                const char* what = (event->mask & IN_CLOSE_WRITE) ? "written " : "open ";
                m_events.push_back(what + std::string(event->name) + ' ' + m_labels[event->wd]);
            }
        }
    }

    int m_fd;
    std::map<int, std::string> m_labels;
    std::vector<std::string> m_events;
};

std::size_t countOf(const std::vector<std::string>& events, const std::string& event)
{
    return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
}

class W1BusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::unsetenv("KP36_PORTS");
        tree.addMaster(1);
    }
    void TearDown() override { kpDone(); }

    void addSensors(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            tree.addDevice(kSensors[i].folder, FakeW1Tree::w1Slave(kSensors[i].bytes), 1);
    }

    FakeW1Tree tree;
};

// ---- the port list ----

TEST_F(W1BusTest, EachMasterIsAPortBesideThePortsOfItsSensors)
{
    addSensors(2);
    tree.addDevice(kNotAThermometer, {}, 1);
    tree.addMaster(2);
    tree.addDevice(kOtherMastersSensor.folder, FakeW1Tree::w1Slave(kOtherMastersSensor.bytes), 2);

    // Each thermometer keeps its port in the order of the names, whichever master it is on.
    // Any serial ports of this machine come first.
    const std::string list = asciiOf(kpCOMPortList());
    const auto w1 = list.find("COM97");
    ASSERT_NE(w1, std::string::npos) << list;
    EXPECT_EQ(list.substr(w1), "COM97:COM98:COM99:COM129=w1 bus 1:COM130=w1 bus 2");
    const std::map<int, std::string> sensorPorts = {
        {97, "28-0000000bbb01"}, {98, "28-0000075d0a1b"}, {99, "28-000008c1a2b3"}};
    for (const auto& [port, folder] : sensorPorts) {
        ASSERT_NE(kpInit(port), 0) << port;
        EXPECT_EQ(asciiOf(kpReadSN()), romText(folder)) << port;
        EXPECT_EQ(search(), std::vector{romText(folder)}) << "a sensor's own port searches to itself";
        EXPECT_NE(kpConvertTempDS1820(), 0);
        Bytes8 pad{};
        EXPECT_NE(kpReadMemDS1820(pad.data()), 0);
    }

    ASSERT_NE(kpInit(130), 0);
    EXPECT_EQ(kpAdapterKind(), KP36_ADAPTER_KERNEL_BUS);
    EXPECT_EQ(search(), std::vector{romText(kOtherMastersSensor.folder)});
    // A master that is not there, and numbers past the last bus.
    for (int port : {131, 255, 256})
        EXPECT_EQ(kpInit(port), 0) << port;
}

// ---- the search, and the eight calls on a bus port ----

struct SearchCase
{
    const char* name;
    std::size_t thermometers;
    bool withOther;
};

void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

class W1BusSearchTest : public W1BusTest, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(W1BusSearchTest, ListsTheMastersDevicesOfEveryFamilyAndNoOtherMasters)
{
    const auto& c = GetParam();
    addSensors(c.thermometers);
    if (c.withOther)
        tree.addDevice(kNotAThermometer, {}, 1);
    tree.addMaster(2);
    tree.addDevice(kOtherMastersSensor.folder, FakeW1Tree::w1Slave(kOtherMastersSensor.bytes), 2);
    // A thermometer of no master's (a KP36_W1_ROOT of a per-sensor tree) is no device of this bus.
    tree.addDevice("28-0000000ccc02", FakeW1Tree::w1Slave(kAt24));

    std::set<std::string> folders;
    for (std::size_t i = 0; i < c.thermometers; ++i)
        folders.insert(kSensors[i].folder);
    if (c.withOther)
        folders.insert(kNotAThermometer);
    std::vector<std::string> expected;
    expected.reserve(folders.size());
    for (const std::string& folder : folders)
        expected.push_back(romText(folder));

    ASSERT_NE(kpInit(kBusPort), 0);
    EXPECT_EQ(search(), expected) << "in the order of the folder names";

    // The eight serve the bus's one device, as on its own port, and no device of several.
    const bool one = expected.size() == 1;
    EXPECT_EQ(asciiOf(kpReadSN()), one ? expected.front() : "");
    EXPECT_EQ(kpConvertTempDS1820() != 0, c.thermometers > 0);
    Bytes8 pad{};
    EXPECT_EQ(kpReadMemDS1820(pad.data()) != 0, one && c.thermometers == 1);
    if (one && c.thermometers == 1) {
        EXPECT_EQ(hexOf(pad), hexOf(kSensors[0].bytes));
    }
}

INSTANTIATE_TEST_SUITE_P(Buses, W1BusSearchTest,
                         ::testing::Values(SearchCase{"Empty", 0, false}, SearchCase{"OneSensor", 1, false},
                                           SearchCase{"FourSensors", 4, false},
                                           SearchCase{"TwoSensorsAndANonThermometer", 2, true},
                                           SearchCase{"OnlyANonThermometer", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- converting the bus, and reading each sensor by its ROM code ----

enum class BulkFile { Absent, Writable, ReadOnly };

struct ConversionCase
{
    const char* name;
    std::size_t thermometers;
    BulkFile bulkFile;
    bool bulk; // converted by the master's trigger; else each sensor's read converts, started at once
};

void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class W1BusConversionTest : public W1BusTest, public ::testing::WithParamInterface<ConversionCase>
{
};

TEST_P(W1BusConversionTest, BulkTriggerWhereTheKernelLetsElseEachSensorsOwnConversion)
{
    const auto& c = GetParam();
    addSensors(c.thermometers);
    tree.addDevice(kNotAThermometer, {}, 1);
    if (c.bulkFile != BulkFile::Absent)
        tree.writeMaster(1, "therm_bulk_read", "0\n");
    std::optional<ReadOnlyFile> refusing;
    if (c.bulkFile == BulkFile::ReadOnly) {
        refusing.emplace(tree.masterPath(1, "therm_bulk_read"));
        if (!refusing->ok())
            GTEST_SKIP() << "no way here to make a file refuse writes";
    }
    FileEvents events;
    events.watch(tree.masterPath(1), "master");
    for (std::size_t i = 0; i < c.thermometers; ++i)
        events.watch(tree.path(kSensors[i].folder), kSensors[i].folder);
    ASSERT_NE(kpInit(kBusPort), 0);

    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_NE(kpConvertAll(), 0);
        if (!c.bulk) {
            // Every sensor's conversion is under way before the caller's wait for it ends.
            const auto started = events.take(c.thermometers);
            for (std::size_t i = 0; i < c.thermometers; ++i)
                EXPECT_EQ(countOf(started, "open w1_slave " + std::string(kSensors[i].folder)), 1u) << i;
        }
        // Read in the reverse order, and the non-thermometer too: each ROM code gets its own sensor's bytes.
        EXPECT_EQ(readRom(romText(kNotAThermometer)), "<failed>");
        for (std::size_t i = c.thermometers; i-- > 0;)
            EXPECT_EQ(readRom(romText(kSensors[i].folder)), hexOf(kSensors[i].bytes)) << kSensors[i].folder;

        const auto after = events.take();
        const std::string trigger = "written therm_bulk_read master";
        EXPECT_EQ(countOf(after, trigger), c.bulk ? 1u : 0u);
        for (std::size_t i = 0; i < c.thermometers; ++i) {
            const std::string read = "open w1_slave " + std::string(kSensors[i].folder);
            EXPECT_EQ(countOf(after, read), c.bulk ? 1u : 0u) << "one read a sensor a cycle";
            // The scratchpads are read once the kernel's bulk conversion is over, not during it.
            if (c.bulk) {
                EXPECT_LT(std::find(after.begin(), after.end(), trigger),
                          std::find(after.begin(), after.end(), read));
            }
        }
    }
    if (c.bulk) {
        EXPECT_EQ(tree.readMaster(1, "therm_bulk_read"), "trigger\n") << "the kernel acts on this text only";
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, W1BusConversionTest,
                         ::testing::Values(ConversionCase{"FourWithBulkRead", 4, BulkFile::Writable, true},
                                           ConversionCase{"TwoWithBulkRead", 2, BulkFile::Writable, true},
                                           // Kernels before 5.10 have no therm_bulk_read.
                                           ConversionCase{"FourOnAnOlderKernel", 4, BulkFile::Absent, false},
                                           // Only root may write it, unless its mode was widened.
                                           ConversionCase{"FourWithoutLeaveToTrigger", 4, BulkFile::ReadOnly,
                                                          false},
                                           // One sensor converts by its own read, exactly as on its own port.
                                           ConversionCase{"OneWithBulkRead", 1, BulkFile::Writable, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(W1BusTest, AddressedCallsReachOnlyTheirOwnSensor)
{
    addSensors(2);
    tree.addDevice(kNotAThermometer, {}, 1);
    tree.addMaster(2);
    tree.addDevice(kOtherMastersSensor.folder, FakeW1Tree::w1Slave(kOtherMastersSensor.bytes), 2);
    tree.write(kSensors[0].folder, "resolution", "12\n");
    tree.write(kSensors[1].folder, "resolution", "12\n");
    tree.write(kSensors[0].folder, "ext_power", "1\n");
    tree.write(kSensors[1].folder, "ext_power", "0\n");
    ASSERT_NE(kpInit(kBusPort), 0);

    const std::string first = romText(kSensors[0].folder);
    const std::string second = romText(kSensors[1].folder);
    const std::u16string firstText = u16(first);
    const std::u16string secondText = u16(second);
    const std::u16string lowerCase = u16("281b0a5d0700003f");
    ASSERT_EQ(first, "281B0A5D0700003F");

    // A code of another master's sensor, or no code at all, reaches nothing.
    for (const std::string& text :
         {romText(kOtherMastersSensor.folder), std::string("281B0A5D0700003"),
          std::string("281B0A5D0700003F0"), std::string("281B0A5D0700003G"), std::string()}) {
        const std::u16string code = u16(text);
        EXPECT_EQ(kpConvertROM(rom16(code)), 0) << text;
        EXPECT_EQ(readRom(text), "<failed>") << text;
        EXPECT_EQ(kpWriteScratchpadROM(rom16(code), 0x4B, 0x46, 0x1F), 0) << text;
        EXPECT_EQ(kpPowerSupplyROM(rom16(code)), KP36_POWER_UNKNOWN) << text;
    }
    EXPECT_EQ(kpConvertROM(nullptr), 0);

    // One sensor converted and read on its own, either case of digits.
    ASSERT_NE(kpConvertROM(rom16(lowerCase)), 0);
    EXPECT_EQ(readRom(second), hexOf(kSensors[1].bytes));
    EXPECT_EQ(readRom(first), hexOf(kSensors[0].bytes));

    // The settings of the one addressed, read first as the program does.
    ASSERT_NE(kpWriteScratchpadROM(rom16(secondText), 0x4B, 0x46, 0x1F), 0);
    EXPECT_EQ(tree.read(kSensors[1].folder, "resolution"), "9\n");
    EXPECT_EQ(tree.read(kSensors[0].folder, "resolution"), "12\n");

    EXPECT_EQ(kpPowerSupplyROM(rom16(firstText)), KP36_POWER_EXTERNAL);
    EXPECT_EQ(kpPowerSupplyROM(rom16(secondText)), KP36_POWER_PARASITE);
    const std::u16string other = u16(romText(kNotAThermometer));
    EXPECT_EQ(kpPowerSupplyROM(rom16(other)), KP36_POWER_UNKNOWN);
    for (const char* answer : {"-5\n", "", "10\n"}) {
        tree.write(kSensors[0].folder, "ext_power", answer);
        EXPECT_EQ(kpPowerSupplyROM(rom16(firstText)), KP36_POWER_UNKNOWN) << answer;
    }
}

// ---- sensors that come and go ----

TEST_F(W1BusTest, VanishedSensorFailsAloneAndComesBackByItself)
{
    addSensors(3);
    tree.writeMaster(1, "therm_bulk_read", "0\n");
    ASSERT_NE(kpInit(kBusPort), 0);
    const std::string gone = romText(kSensors[1].folder);

    for (bool bulk : {true, false}) {
        if (!bulk)
            std::filesystem::remove(tree.masterPath(1, "therm_bulk_read"));
        // Gone between the conversion and the read.
        ASSERT_NE(kpConvertAll(), 0);
        tree.unplug(kSensors[1].folder);
        EXPECT_EQ(readRom(gone), "<failed>") << bulk;
        EXPECT_EQ(readRom(romText(kSensors[0].folder)), hexOf(kSensors[0].bytes));
        EXPECT_EQ(search().size(), 2u);
        ASSERT_NE(kpConvertAll(), 0);
        EXPECT_EQ(readRom(gone), "<failed>");
        EXPECT_EQ(readRom(romText(kSensors[2].folder)), hexOf(kSensors[2].bytes));

        // Back, with a new reading: never the text from before it went.
        tree.replug(kSensors[1].folder);
        tree.write(kSensors[1].folder, "w1_slave", FakeW1Tree::w1Slave(kAt24));
        EXPECT_EQ(search().size(), 3u);
        ASSERT_NE(kpConvertAll(), 0);
        for (std::size_t i : {0u, 2u})
            EXPECT_EQ(readRom(romText(kSensors[i].folder)), hexOf(kSensors[i].bytes));
        EXPECT_EQ(readRom(gone), hexOf(kAt24));
        tree.write(kSensors[1].folder, "w1_slave", FakeW1Tree::w1Slave(kSensors[1].bytes));
    }

    // The whole master gone (its module unloaded) and back.
    const std::string master = tree.masterPath(1);
    std::filesystem::rename(master, master + ".gone");
    EXPECT_TRUE(search().empty());
    EXPECT_EQ(kpConvertAll(), 0);
    std::filesystem::rename(master + ".gone", master);
    EXPECT_EQ(search().size(), 3u);
}

// ---- a bulk conversion the kernel never lets end ----

TEST_F(W1BusTest, StuckBulkConversionFailsTheCycleInTimeAndTheNextOneConverts)
{
    addSensors(4);
    // A FIFO nobody reads: the trigger's write blocks in open(), as a write held by a stuck bus does.
    const std::string bulk = tree.masterPath(1, "therm_bulk_read");
    ASSERT_EQ(::mkfifo(bulk.c_str(), 0644), 0);
    ASSERT_NE(kpInit(kBusPort), 0);

    auto start = std::chrono::steady_clock::now();
    ASSERT_NE(kpConvertAll(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 450ms) << "the trigger's write is not waited for";
    start = std::chrono::steady_clock::now();
    for (const auto& sensor : kSensors)
        EXPECT_EQ(readRom(romText(sensor.folder)), "<failed>");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GT(took, 1s) << "the kernel gets its conversion's allowance";
    EXPECT_LT(took, 2500ms) << "one allowance for the cycle, not one for each sensor";

    // The kernel comes free: the stuck write lands, and the next cycle converts.
    const std::string stuck = bulk + ".stuck";
    std::filesystem::rename(bulk, stuck);
    tree.writeMaster(1, "therm_bulk_read", "0\n");
    ASSERT_NE(kpConvertAll(), 0);
    for (const auto& sensor : kSensors)
        EXPECT_EQ(readRom(romText(sensor.folder)), hexOf(sensor.bytes));
    EXPECT_EQ(tree.readMaster(1, "therm_bulk_read"), "trigger\n");
    // Take in what the stuck write sends, so that its thread ends.
    const int fd = ::open(stuck.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    pollfd ready{fd, POLLIN, 0};
    char text[16] = {};
    EXPECT_EQ(::poll(&ready, 1, 5000), 1) << "no write was waiting";
    EXPECT_EQ(::read(fd, text, sizeof text), 8);
    EXPECT_STREQ(text, "trigger\n");
    ::close(fd);
}

} // namespace
