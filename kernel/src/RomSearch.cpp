#include "RomSearch.h"

#include <algorithm>

namespace kp36kernel {
namespace {

constexpr int kRomBits = 64;

// Search order: codes compared from their lowest bit, 0 before 1.
bool searchesBefore(const RomCode& a, const RomCode& b)
{
    for (int bit = 0; bit < kRomBits; ++bit) {
        if (romBit(a, bit) != romBit(b, bit))
            return !romBit(a, bit);
    }
    return false;
}

} // namespace

bool romBit(const RomCode& rom, int bit)
{
    return ((rom.at(static_cast<std::size_t>(bit / 8)) >> (bit % 8)) & 1u) != 0;
}

void setRomBit(RomCode& rom, int bit, bool value)
{
    auto& byte = rom.at(static_cast<std::size_t>(bit / 8));
    const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
    byte = static_cast<std::uint8_t>(value ? byte | mask : byte & ~mask);
}

bool directionAt(const SearchCursor& cursor, int bit)
{
    if (bit < cursor.branch)
        return romBit(cursor.last, bit);
    return bit == cursor.branch;
}

std::optional<bool> directionFor(const SearchCursor& cursor, int bit, bool value, bool complement)
{
    if (value && complement)
        return std::nullopt;
    if (value != complement)
        return value;
    return directionAt(cursor, bit);
}

SearchCursor nextCursor(const RomCode& path, std::uint64_t discrepancies)
{
    SearchCursor next;
    next.last = path;
    for (int bit = kRomBits - 1; bit >= 0; --bit) {
        if (((discrepancies >> bit) & 1u) != 0 && !romBit(path, bit)) {
            next.branch = bit;
            break;
        }
    }
    next.done = next.branch < 0;
    return next;
}

int guessDirections(const SearchCursor& cursor, RomCode& path, int sure, std::span<const RomCode> known)
{
    const int fixed = std::max(sure, cursor.branch + 1);
    for (int bit = sure; bit < fixed; ++bit)
        setRomBit(path, bit, directionAt(cursor, bit));
    const RomCode* best = nullptr;
    for (const RomCode& rom : known) {
        bool agrees = true;
        for (int bit = 0; bit < fixed && agrees; ++bit)
            agrees = romBit(rom, bit) == romBit(path, bit);
        if (agrees && (best == nullptr || searchesBefore(rom, *best)))
            best = &rom;
    }
    if (best == nullptr)
        return fixed;
    path = *best;
    return kRomBits;
}

} // namespace kp36kernel
