// The bookkeeping of SEARCH ROM on its own, against devices modelled here as the wired AND of their
// answers: every device found once, in the search's order, whatever their codes share.
#include "RomSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using kp36kernel::RomCode;
using kp36kernel::SearchCursor;
using kp36kernel::SearchPass;

RomCode romOf(std::uint64_t bits)
{
    RomCode rom{};
    for (std::size_t i = 0; i < rom.size(); ++i)
        rom.at(i) = static_cast<std::uint8_t>(bits >> (8 * i));
    return rom;
}

// The order a search meets codes in: the bits read from the family code's lowest one, 0 first. Worked
// out here by reversing the 64 bits, apart from the library's own comparison.
std::uint64_t searchKey(const RomCode& rom)
{
    std::uint64_t key = 0;
    for (std::uint8_t byte : rom) {
        for (int bit = 0; bit < 8; ++bit)
            key = (key << 1) | ((byte >> bit) & 1u);
    }
    return key;
}

// One pass over `devices`: at each bit the line reads the AND of the bit, then of its complement, over
// the devices still in; those whose bit is not the direction taken drop out. Nullopt when none is left.
std::optional<SearchPass> walk(const std::vector<RomCode>& devices, const SearchCursor& cursor)
{
    std::vector<RomCode> in = devices;
    SearchPass pass;
    for (int bit = 0; bit < 64; ++bit) {
        bool value = true;
        bool complement = true;
        for (const RomCode& d : in) {
            value = value && kp36kernel::romBit(d, bit);
            complement = complement && !kp36kernel::romBit(d, bit);
        }
        const auto direction = kp36kernel::directionFor(cursor, bit, value, complement);
        if (!direction)
            return std::nullopt;
        if (!value && !complement)
            pass.discrepancies |= std::uint64_t{1} << bit;
        kp36kernel::setRomBit(pass.path, bit, *direction);
        std::erase_if(in, [&](const RomCode& d) { return kp36kernel::romBit(d, bit) != *direction; });
    }
    return pass;
}

struct SearchCase
{
    const char* name;
    std::vector<std::uint64_t> codes;
};

std::vector<SearchCase> searchCases()
{
    std::vector<SearchCase> cases = {
        {"OneDevice", {0x0000'08C1'A2B3'0028}},
        {"TwoApartInTheFirstBit", {0x10, 0x11}},
        {"TwoApartInTheLastBit", {0x0000'0000'0000'0028, 0x8000'0000'0000'0028}},
        {"AllZerosAndAllOnes", {0, ~std::uint64_t{0}}},
        {"ThreeSharingAllButTheirTopBits",
         {0x3FFF'FFFF'FFFF'FF28, 0x7FFF'FFFF'FFFF'FF28, 0xFFFF'FFFF'FFFF'FF28}},
        {"FamiliesMixed",
         {0x0000'0000'1234'5628, 0x0000'0000'1234'5610, 0x0000'0000'1234'5601, 0x0000'0000'1234'5622}},
    };
    // Twenty and thirty devices of random serials in a few families, as a real bus holds them.
    std::mt19937_64 random(29);
    for (std::size_t count : {20, 30}) {
        SearchCase c{count == 20 ? "TwentyAtRandom" : "ThirtyAtRandom", {}};
        const std::uint64_t families[] = {0x28, 0x10, 0x22, 0x01};
        for (std::size_t i = 0; i < count; ++i)
            c.codes.push_back((random() & ~std::uint64_t{0xFF}) | families[i % 4]);
        cases.push_back(c);
    }
    return cases;
}

class RomSearchTest : public ::testing::TestWithParam<SearchCase>
{
};

INSTANTIATE_TEST_SUITE_P(Buses, RomSearchTest, ::testing::ValuesIn(searchCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RomSearchTest, EachDeviceIsFoundOnceInSearchOrderAndGuessesHoldOnAnUnchangedBus)
{
    std::vector<RomCode> devices;
    for (std::uint64_t code : GetParam().codes)
        devices.push_back(romOf(code));
    std::vector<RomCode> expected = devices;
    std::sort(expected.begin(), expected.end(),
              [](const RomCode& a, const RomCode& b) { return searchKey(a) < searchKey(b); });

    std::vector<RomCode> found;
    SearchCursor cursor;
    while (!cursor.done && found.size() <= devices.size()) {
        // What a passive adapter sends ahead from the codes of the last search, before it reads.
        RomCode guess{};
        EXPECT_EQ(kp36kernel::guessDirections(cursor, guess, 0, devices), 64);
        // And from none: only the directions the cursor fixes.
        RomCode fixed{};
        const int fixedBits = kp36kernel::guessDirections(cursor, fixed, 0, {});
        EXPECT_EQ(fixedBits, cursor.branch + 1);

        const auto pass = walk(devices, cursor);
        ASSERT_TRUE(pass);
        EXPECT_EQ(guess, pass->path) << "pass " << found.size();
        for (int bit = 0; bit < fixedBits; ++bit)
            EXPECT_EQ(kp36kernel::romBit(fixed, bit), kp36kernel::romBit(pass->path, bit)) << bit;
        found.push_back(pass->path);
        cursor = kp36kernel::nextCursor(pass->path, pass->discrepancies);
    }
    EXPECT_EQ(found, expected);
}

TEST(RomSearchGuessTest, ADeviceTheLastSearchDidNotSeeShowsWhereTheGuessGoesWrong)
{
    // Known: two codes apart in bit 5; new on the bus: one that sorts between them, apart from the first
    // known one from bit 9 on. The first pass meets it at bit 9, where it and the first known one disagree.
    const RomCode first = romOf(0x0000'0000'0000'0000);
    const RomCode second = romOf(0x0000'0000'0000'0020);
    const RomCode added = romOf(0x0000'0000'0000'0200);
    const std::vector<RomCode> known = {second, first};
    const std::vector<RomCode> devices = {first, second, added};

    RomCode guess{};
    ASSERT_EQ(kp36kernel::guessDirections({}, guess, 0, known), 64);
    EXPECT_EQ(guess, first);
    const auto pass = walk(devices, {});
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->path, first) << "0 taken at the new discrepancy, so the guess was right";
    const SearchCursor next = kp36kernel::nextCursor(pass->path, pass->discrepancies);
    EXPECT_EQ(next.branch, 9);

    // The next pass branches at bit 9, where no known code leads: only bits 0-9 are guessed.
    RomCode partial{};
    EXPECT_EQ(kp36kernel::guessDirections(next, partial, 0, known), 10);
    const auto found = walk(devices, next);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, added);
    for (int bit = 0; bit < 10; ++bit)
        EXPECT_EQ(kp36kernel::romBit(partial, bit), kp36kernel::romBit(added, bit)) << bit;

    // Past the new device the known ones lead again: the last pass is guessed whole.
    const SearchCursor last = kp36kernel::nextCursor(found->path, found->discrepancies);
    EXPECT_EQ(last.branch, 5);
    RomCode whole{};
    EXPECT_EQ(kp36kernel::guessDirections(last, whole, 0, known), 64);
    EXPECT_EQ(whole, second);
    // Bits a pass has read already are kept, and choose among the known codes.
    RomCode read = romOf(0x01);
    EXPECT_EQ(kp36kernel::guessDirections(last, read, 1, known), 6) << "no known code has bit 0 set";
    EXPECT_TRUE(kp36kernel::romBit(read, 0));
}

TEST(RomSearchCursorTest, TheNextBranchIsTheHighestDiscrepancyWhereZeroWasTaken)
{
    struct Case
    {
        std::uint64_t path, discrepancies;
        int branch;
    };
    const Case cases[] = {
        {0x00, 0x00, -1},                                  // no discrepancy: one device, done
        {0x00, 0x01, 0},                                   // 0 taken at bit 0
        {0x01, 0x01, -1},                                  // 1 taken at the only discrepancy: done
        {0x04, 0x0D, 3},                                   // 0 at bits 0 and 3, 1 at bit 2
        {0x8000'0000'0000'0000, 0x8000'0000'0000'0001, 0}, // 1 at bit 63, 0 at bit 0
        {0x0000'0000'0000'0000, 0x8000'0000'0000'0000, 63},
    };
    for (const Case& c : cases) {
        const SearchCursor next = kp36kernel::nextCursor(romOf(c.path), c.discrepancies);
        EXPECT_EQ(next.branch, c.branch) << std::hex << c.path << " " << c.discrepancies;
        EXPECT_EQ(next.done, c.branch < 0);
        // Below the branch the last path's bits, 1 at it, 0 above it.
        for (int bit = 0; bit < 64; ++bit) {
            const bool expected = bit < c.branch ? ((c.path >> bit) & 1u) != 0 : bit == c.branch;
            EXPECT_EQ(kp36kernel::directionAt(next, bit), expected) << bit;
        }
    }
}

} // namespace
