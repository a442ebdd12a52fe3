#include "core/Calibration.h"

#include "core/Texts.h"
#include "core/Types.h"

#include <cmath>

namespace {
bool inSensorRange(double t)
{
    return t >= kSensorMin && t <= kSensorMax;
}

// The line through the two points at `raw` (the points' readings differ).
double onLine(const Calibration& c, double raw)
{
    return c.true1 + (raw - c.raw1) * (c.true2 - c.true1) / (c.raw2 - c.raw1);
}

CalibrationCheck checked(const Calibration& c)
{
    QString refusal = calibrationRefusal(c);
    if (!refusal.isEmpty())
        return {std::nullopt, std::move(refusal)};
    return {c, QString()};
}
} // namespace

double Calibration::apply(double raw) const
{
    if (kind == Kind::None || isFailedReading(raw))
        return raw;
    const double t = kind == Kind::Offset ? raw + offset : onLine(*this, raw);
    return std::round(t * kCalibratedPerDegree) / kCalibratedPerDegree;
}

QString calibrationRefusal(const Calibration& c)
{
    switch (c.kind) {
    case Calibration::Kind::None:
        return {};
    case Calibration::Kind::Offset:
        if (!std::isfinite(c.offset) || std::fabs(c.offset) > kCalibrationMostShift)
            return Texts::CalibrationOffsetTooLarge.arg(kCalibrationMostShift);
        return {};
    case Calibration::Kind::TwoPoints:
        break;
    }
    for (double v : {c.raw1, c.true1, c.raw2, c.true2})
        if (!std::isfinite(v) || !inSensorRange(v))
            return Texts::CalibrationPointOutsideRange.arg(kSensorMin).arg(kSensorMax);
    if (c.raw1 == c.raw2)
        return Texts::CalibrationSameReading;
    const double low = onLine(c, kSensorMin);
    const double high = onLine(c, kSensorMax);
    if (!(high > low) || std::fabs(low - kSensorMin) > kCalibrationMostShift ||
        std::fabs(high - kSensorMax) > kCalibrationMostShift)
        return Texts::CalibrationOutOfBand.arg(kSensorMin).arg(kSensorMax).arg(kCalibrationMostShift);
    return {};
}

CalibrationCheck shiftedCalibration(const Calibration& c, double change)
{
    switch (c.kind) {
    case Calibration::Kind::None:
        return calibrationFromOffset(change);
    case Calibration::Kind::Offset:
        return calibrationFromOffset(c.offset + change);
    case Calibration::Kind::TwoPoints:
        break;
    }
    return calibrationFromPoints(c.raw1, c.true1 + change, c.raw2, c.true2 + change);
}

CalibrationCheck calibrationFromOffset(double offset)
{
    Calibration c;
    c.kind = Calibration::Kind::Offset;
    c.offset = offset;
    return checked(c);
}

CalibrationCheck calibrationFromPoints(double raw1, double true1, double raw2, double true2)
{
    Calibration c;
    c.kind = Calibration::Kind::TwoPoints;
    c.raw1 = raw1;
    c.true1 = true1;
    c.raw2 = raw2;
    c.true2 = true2;
    return checked(c);
}
