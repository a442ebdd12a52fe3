/*
 * Checks a temperature correction from construction to display. Calibrations are built from one
 * offset or from two reading-and-truth points, then applied to raw readings and compared both as
 * numbers and as formatted text. The bounds are tested from each side, with every refusal expected
 * to carry a text. The last test moves existing calibrations by a further amount and expects the
 * same 10 degree limit to hold for the sum.
 */
#include "core/Calibration.h"

#include "core/FormatTemp.h"
#include "core/Types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// NaN compares false with everything, so a bound tested only as "greater than the limit" would let
// it through; the refusal table feeds it in both as an offset and as a point.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(Calibration, CorrectedReadingsAsShown)
{
    // raw -> corrected, and the corrected value as the display shows it.
    struct Case
    {
        Calibration c;
        double raw;
        double corrected;
        const char* shown;
    };
    const Calibration none;
    // Taking the calibration out relies on the check having accepted it, so the inputs here must
    // stay within the rules; -10.0 lies exactly on the limit.
    const Calibration plus = *calibrationFromOffset(0.45).calibration;
    const Calibration minus = *calibrationFromOffset(-10.0).calibration;
    // Ice water read 0.5, boiling water (at the reference) read 99.0 against 99.6.
    const Calibration line = *calibrationFromPoints(0.5, 0.0, 99.0, 99.6).calibration;
    const Case cases[] = {
        {none, 21.4375, 21.4375, "21.4"}, {plus, 21.4375, 21.8875, "21.9"},
        {plus, -0.5, -0.05, "-0.1"}, // halves away from zero, never "-0.0"
        {plus, -0.4375, 0.0125, "0.0"},   {minus, 125.0, 115.0, "115.0"},
        {line, 0.5, 0.0, "0.0"},          {line, 99.0, 99.6, "99.6"},
    };
    for (const Case& k : cases) {
        // Compared to within a few units in the last place, since sums such as 21.4375 + 0.45 have
        // no exact binary form.
        EXPECT_DOUBLE_EQ(k.c.apply(k.raw), k.corrected) << k.raw;
        EXPECT_EQ(formatTemp(k.c.apply(k.raw)).toStdString(), k.shown) << k.raw;
    }
    // Between the points, on the line, kept to a ten-thousandth: (50 - 0.5) * 99.6 / 98.5 = 50.05279...
    EXPECT_EQ(line.apply(50.0), 50.0528);
    EXPECT_EQ(exactTemp(plus.apply(21.4375)).toStdString(), "21.8875") << "no binary noise for the broker";
    // A failed reading stays failed whatever the correction.
    for (const Calibration& c : {none, plus, minus, line})
        EXPECT_EQ(c.apply(kNoReading), kNoReading);
}

TEST(Calibration, RefusedWithAReason)
{
    struct Case
    {
        CalibrationCheck check;
        bool accepted;
        const char* why;
    };
    // A line is judged by what it does at 125 too: the steep one has slope 5 and gives 20 + 105 *
    // 5 = 545.
    const Case cases[] = {
        {calibrationFromOffset(10.0), true, "the largest offset"},
        {calibrationFromOffset(-10.0), true, "the largest negative offset"},
        {calibrationFromOffset(10.01), false, "over 10 degrees"},
        {calibrationFromOffset(-10.5), false, "over 10 degrees below"},
        {calibrationFromOffset(kNaN), false, "not a number"},
        {calibrationFromPoints(0.5, 0.0, 99.0, 99.6), true, "ice and boiling water"},
        {calibrationFromPoints(99.0, 99.6, 0.5, 0.0), true, "the points in either order"},
        {calibrationFromPoints(20.0, 20.0, 20.0, 21.0), false, "two points with one reading"},
        {calibrationFromPoints(20.0, 21.0, 30.0, 20.0), false, "a falling line"},
        {calibrationFromPoints(20.0, 20.0, 21.0, 25.0), false, "a steep line maps 125 far above"},
        {calibrationFromPoints(0.0, 0.0, 100.0, 110.0), false, "a 10 % gain moves 125 to 137.5"},
        {calibrationFromPoints(0.0, 0.0, 100.0, 105.0), true, "a 5 % gain moves 125 by 6.25"},
        {calibrationFromPoints(0.0, 0.0, 130.0, 130.0), false, "a point outside the sensor's range"},
        {calibrationFromPoints(0.0, kNaN, 100.0, 100.0), false, "not a number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check.accepted(), c.accepted) << c.why;
        // A refusal without a text fails here, and so does an accepted case that carries one.
        EXPECT_EQ(c.check.refusal.isEmpty(), c.accepted) << c.why << ": " << c.check.refusal.toStdString();
        if (c.accepted) {
            // The finished calibration must also pass the standalone check, so the two agree on
            // the bounds.
            EXPECT_TRUE(calibrationRefusal(*c.check.calibration).isEmpty()) << c.why;
        }
    }
    // Each fault its own text, naming the bound.
    EXPECT_NE(calibrationFromOffset(11.0).refusal, calibrationFromPoints(1, 1, 1, 2).refusal);
    EXPECT_TRUE(calibrationFromOffset(11.0).refusal.contains(u"10"));
    EXPECT_TRUE(calibrationRefusal(Calibration{}).isEmpty());
}

TEST(Calibration, EqualisingShiftsEachKindAndKeepsTheRules)
{
    const Calibration none;
    const Calibration offset = *calibrationFromOffset(0.5).calibration;
    const Calibration line = *calibrationFromPoints(0.5, 0.0, 99.0, 99.6).calibration;
    EXPECT_EQ(*shiftedCalibration(none, -0.25).calibration, *calibrationFromOffset(-0.25).calibration);
    // 0.5 - 0.25 is exact in binary, so plain equality holds.
    EXPECT_EQ(*shiftedCalibration(offset, -0.25).calibration, *calibrationFromOffset(0.25).calibration);
    const Calibration moved = *shiftedCalibration(line, 0.3).calibration;
    // Results are kept to a ten-thousandth, so the two sides may differ by rounding: about 50.3528
    // is expected.
    EXPECT_NEAR(moved.apply(50.0), line.apply(50.0) + 0.3, 1e-4) << "the whole line moves";
    // 9.5 + 0.6 = 10.1: the limit applies to the total, not to the shift.
    EXPECT_FALSE(shiftedCalibration(*calibrationFromOffset(9.5).calibration, 0.6).accepted()) << "over 10";
}
