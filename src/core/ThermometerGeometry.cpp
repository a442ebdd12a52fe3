#include "core/ThermometerGeometry.h"

#include "core/Colors.h"
#include "core/RoundHalfEven.h"

#include <algorithm>

namespace ThermometerGeometry {

int scaleRow(double T)
{
    const double rows = (kScaleSpan - (T - kSensorMin)) * kRowsPerDegree;
    // Far-off values would overflow the integer; the paint box clips long before.
    return kTubeTop + roundHalfEven(std::clamp(rows, -1000.0, 1000.0));
}

int columnTop(double T)
{
    return T > kSensorMax ? kTubeTop : scaleRow(T);
}

TColor columnColor(double T, bool controlT, double LoL, double HiL)
{
    if (controlT && T < LoL)
        return Colors::kBlue;
    if (controlT && T > HiL)
        return Colors::kRed;
    return Colors::kLime;
}

} // namespace ThermometerGeometry
