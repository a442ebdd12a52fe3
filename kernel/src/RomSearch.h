#pragma once

#include "BusMaster.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kp36kernel {

// The bookkeeping of SEARCH ROM between its passes, apart from the wire. Each pass walks the 64 ROM bits,
// family code's lowest bit first; where the devices still in the pass disagree on a bit (both the bit and
// its complement read 0: a discrepancy) the master picks the direction. Taking 0 at each new discrepancy
// and, on the next pass, the other branch at the last such place visits every device once, in the order
// of their codes read from their lowest bit.
struct SearchCursor
{
    RomCode last{};  // the code the last pass took
    int branch = -1; // the bit at which the next pass takes 1 where the last took 0; -1: first pass
    bool done = false;
};

bool romBit(const RomCode& rom, int bit);
void setRomBit(RomCode& rom, int bit, bool value);

// The direction the pass under `cursor` takes at a discrepancy at `bit`: the last code's bit below the
// branch, 1 at it, 0 above it.
bool directionAt(const SearchCursor& cursor, int bit);

// The direction a pass takes at `bit`, given the bit and its complement as read: the one the devices
// agree on, or at a discrepancy directionAt(). Nullopt when both read 1: no device is left in the pass.
std::optional<bool> directionFor(const SearchCursor& cursor, int bit, bool value, bool complement);

// The cursor after a pass that took `path` and met discrepancies at the bits set in `discrepancies`
// (bit i of the mask for ROM bit i): the next pass branches at the highest of them where 0 was taken;
// with none, the search is done.
SearchCursor nextCursor(const RomCode& path, std::uint64_t discrepancies);

// The directions a pass under `cursor` is expected to take, for a master that must send them before it
// reads the bits (a passive adapter in one burst): bits below `sure` of `path` are known already; the rest
// are filled in from the code of `known` (the last search's) that the pass would find if the bus still
// held exactly those devices (the lowest in search order that agrees with the known bits and the
// cursor's branch). Returns how many bits of `path` are filled in: 64 with such a code, else up to the
// cursor's branch, whose directions repeat the last pass's.
int guessDirections(const SearchCursor& cursor, RomCode& path, int sure, std::span<const RomCode> known);

} // namespace kp36kernel
