#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A probe's correction of its readings: none, an offset added to every reading, or a straight line through
// two points (the probe's reading and the true temperature at each, e.g. ice water and a reference
// thermometer). It belongs to the probe (its ROM code), not to the place the probe measures.
//
// A correction is accepted only when it keeps the sensor's range sane: the corrected ends of -55..125 °C
// stay within kCalibrationMostShift of themselves (so -65..-45 and 115..135 °C) and the line rises. This is
// the same bound as the largest offset, so every offset allowed is a line allowed; a steeper or flatter
// line than 160/180..200/180 is refused, which is far more than any real probe's gain error.
inline constexpr double kCalibrationMostShift = 10.0;

struct Calibration
{
    enum class Kind : std::uint8_t { None = 0, Offset = 1, TwoPoints = 2 };

    Kind kind = Kind::None;
    double offset = 0.0; // Kind::Offset: added to the reading
    // Kind::TwoPoints: the reading and the true temperature at each point.
    double raw1 = 0.0;
    double true1 = 0.0;
    double raw2 = 0.0;
    double true2 = 0.0;

    bool isSet() const { return kind != Kind::None; }
    // The same correction with only its own kind's values (an editor may hold the others' as typed).
    Calibration ownValuesOnly() const
    {
        Calibration c;
        c.kind = kind;
        if (kind == Kind::Offset)
            c.offset = offset;
        if (kind == Kind::TwoPoints) {
            c.raw1 = raw1;
            c.true1 = true1;
            c.raw2 = raw2;
            c.true2 = true2;
        }
        return c;
    }
    // The corrected reading, rounded to 1/kCalibratedPerDegree so the outlets' exact digits stay short; a
    // failed reading passes unchanged, as does any reading without a correction.
    double apply(double raw) const;

    bool operator==(const Calibration&) const = default;
};

// Corrected readings are kept to a ten-thousandth of a degree: finer than a sixteenth's four decimals need,
// coarse enough that 21.4375 is not published as 21.437500000000004.
inline constexpr double kCalibratedPerDegree = 10000.0;

// A correction asked for, or why it is refused (a text for the user).
struct CalibrationCheck
{
    std::optional<Calibration> calibration;
    QString refusal; // empty when accepted

    bool accepted() const { return calibration.has_value(); }
};

// An offset in °C: refused when its size is over kCalibrationMostShift or it is not a number.
CalibrationCheck calibrationFromOffset(double offset);
// Two points: refused when the two readings are the same, a value is not a number or lies outside the
// sensor's range, or the line maps the range outside the sane band above.
CalibrationCheck calibrationFromPoints(double raw1, double true1, double raw2, double true2);
// The correction moved by `change` °C ("Выровнять"): an offset gains it, no correction becomes that offset,
// two points have their true temperatures moved by it; checked like any other.
CalibrationCheck shiftedCalibration(const Calibration& c, double change);
// The same checks for a correction as it stands (one loaded from the settings); empty text when sane.
QString calibrationRefusal(const Calibration& c);
