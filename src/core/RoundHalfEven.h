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
