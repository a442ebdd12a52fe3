// The port list and the port numbers KP36_PORTS adds or takes over.
#include "BusSimulator.h"
#include "FakeW1Tree.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <sstream>
#include <vector>

namespace {

std::vector<int> listedPorts()
{
    const std::string list = asciiOf(kpCOMPortList());
    std::vector<int> ports;
    std::stringstream entries(list);
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        EXPECT_TRUE(std::regex_match(entry, std::regex("COM[1-9][0-9]*")))
            << "entry '" << entry << "' of " << list;
        ports.push_back(std::stoi(entry.substr(3)));
    }
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end())) << list;
    EXPECT_EQ(std::adjacent_find(ports.begin(), ports.end()), ports.end()) << list;
    return ports;
}

bool listed(int port)
{
    const auto ports = listedPorts();
    return std::find(ports.begin(), ports.end(), port) != ports.end();
}

struct PortsCase
{
    const char* value; // "@" stands for the simulator's path
    std::vector<int> present;
    std::vector<int> absent;
};

// Test listings show the variable's length, not the case's bytes (its text holds ";", which the test
// runner's lists would split).
void PrintTo(const PortsCase& c, std::ostream* os)
{
    *os << "KP36_PORTS of " << std::strlen(c.value) << " characters";
}

class PortListTest : public ::testing::TestWithParam<PortsCase>
{
protected:
    BusSimulator bus;
    FakeW1Tree noSensors; // an empty 1-Wire tree in place of this machine's
};

TEST_P(PortListTest, ListsWhatTheVariableMapsToAPresentDevice)
{
    std::string value = GetParam().value;
    for (auto at = value.find('@'); at != std::string::npos; at = value.find('@'))
        value.replace(at, 1, bus.path());
    PortsVariable ports(value);

    for (int port : GetParam().present) {
        EXPECT_TRUE(listed(port)) << "COM" << port << " with " << value;
        EXPECT_NE(kpInit(port), 0) << "COM" << port;
        kpDone();
    }
    for (int port : GetParam().absent) {
        EXPECT_FALSE(listed(port)) << "COM" << port << " with " << value;
        EXPECT_EQ(kpInit(port), 0) << "COM" << port;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variable, PortListTest,
    ::testing::Values(
        // Numbers past the built-in ones, up to 128; a later entry wins; case and spaces are forgiven.
        PortsCase{"COM97=@;COM128=@; com103 = @ ;COM110=/nonexistent;COM110=@", {97, 103, 110, 128}, {}},
        // Malformed entries are skipped without spoiling the good one.
        PortsCase{
            ";;bogus;COM=@;COM0=@;COM129=@;COM-5=@;COM1x=@;COMx1=@;COM102=;=@;COM101=/nonexistent;COM100=@",
            {100},
            {101, 102, 129}},
        // A built-in number taken over: by a present device, and by a missing one.
        PortsCase{"COM40=@;COM1=/nonexistent", {40}, {1}}, PortsCase{"", {}, {97, 128}}));

TEST(PortList, WithoutTheVariableListsOnlyBuiltInNumbers)
{
    ::unsetenv("KP36_PORTS");
    FakeW1Tree noSensors;
    for (int port : listedPorts())
        EXPECT_LE(port, 96);
}

TEST(PortList, PortNumbersOutsideTheRangeAreRefused)
{
    // 129 to 255 are the kernel's bus masters, none of them in an empty tree.
    FakeW1Tree noMasters;
    for (int port : {-1, 0, 129, 255, 256})
        EXPECT_EQ(kpInit(port), 0) << port;
}

} // namespace
