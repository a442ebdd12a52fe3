#pragma once

#include <cmath>
#include <concepts>

// Nearest integer with an exact half going to the even neighbour: the rounding every pixel position
// of the display uses, and, given a long double, the rounding of typed values to one decimal, which
// must see the product x * 10 before it is cut back to a double. The value must lie well inside the
// int range.
template <std::floating_point F> int roundHalfEven(F v)
{
    const F r = std::floor(v);
    const F diff = v - r;
    if (diff > F(0.5))
        return static_cast<int>(r) + 1;
    if (diff < F(0.5))
        return static_cast<int>(r);
    const int lower = static_cast<int>(r);
    return lower % 2 == 0 ? lower : lower + 1;
}

// A value to one decimal, halves to even: x * 10 taken in extended precision (so that 1.15, just below
// it as a double, goes to 1.1), rounded, times 0.1. Typed values and decoded readings both use it.
inline double roundToTenth(double x)
{
    return static_cast<double>(roundHalfEven(static_cast<long double>(x) * 10.0L) * 0.1L);
}
