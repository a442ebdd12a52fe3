// The sensor dialog's rules are the measuring loop's: the same calibration refusals and corrections,
// and the conversion times the loop waits.
#include "dialogs/CoreSettingsRules.h"

#include "core/Resolution.h"
#include "core/Types.h"

#include <gtest/gtest.h>

TEST(CoreSettingsRules, TheDialogsCalibrationIsTheProgramsOne)
{
    const CoreSettingsRules rules;
    using K = ProbeCalibration::Kind;
    const ProbeCalibration cases[] = {
        {K::None, 0.0, 0.0, 0.0, 100.0, 100.0},      {K::Offset, -0.45, 0.0, 0.0, 100.0, 100.0},
        {K::Offset, 11.0, 0.0, 0.0, 100.0, 100.0},   {K::TwoPoints, 0.0, 0.5, 0.0, 99.0, 99.6},
        {K::TwoPoints, 0.0, 20.0, 20.0, 20.0, 21.0},
    };
    for (const ProbeCalibration& c : cases) {
        EXPECT_EQ(rules.calibrationRefusal(c), calibrationRefusal(c));
        if (rules.calibrationRefusal(c).isEmpty()) {
            EXPECT_EQ(rules.corrected(c, 21.4375), c.apply(21.4375));
        }
    }
    EXPECT_EQ(rules.corrected(cases[1], 21.4375), 20.9875);
    EXPECT_FALSE(rules.calibrationRefusal(cases[2]).isEmpty());
    EXPECT_FALSE(rules.calibrationRefusal(cases[4]).isEmpty());
}

TEST(CoreSettingsRules, ConversionTimesFollowTheResolutionWhereTheModelHasOne)
{
    const CoreSettingsRules rules;
    EXPECT_EQ(rules.conversionMs(kSensorDS18B20, 9), 94.0);
    EXPECT_EQ(rules.conversionMs(kSensorDS18B20, 12), 750.0);
    EXPECT_EQ(rules.conversionMs(kSensorDS18S20, 9), 750.0) << "no resolution of its own";
}
