#pragma once

#include <cmath>

// Nearest integer with an exact half going to the even neighbour: the rounding every pixel position
// of the display uses. The value must lie well inside the int range.
inline int roundHalfEven(double v)
{
    const double r = std::floor(v);
    const double diff = v - r;
    if (diff > 0.5)
        return static_cast<int>(r) + 1;
    if (diff < 0.5)
        return static_cast<int>(r);
    const int lower = static_cast<int>(r);
    return lower % 2 == 0 ? lower : lower + 1;
}
