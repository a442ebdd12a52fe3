#include "core/Equalise.h"

#include <gtest/gtest.h>

#include <vector>

using Equalise::Refusal;

namespace {
struct Case
{
    const char* what;
    std::vector<std::vector<double>> readings; // per probe, newest first
    Refusal refusal;
    double mean;
    std::vector<double> changes;
};
} // namespace

TEST(Equalise, EachProbeGainsTheCommonMeanMinusItsLevel)
{
    const std::vector<Case> cases = {
        {"two probes", {{20.0}, {21.0}}, Refusal::None, 20.5, {0.5, -0.5}},
        {"three probes, one already at the mean",
         {{20.0}, {20.5}, {21.0}},
         Refusal::None,
         20.5,
         {0.5, 0.0, -0.5}},
        {"the level is the mean of the five newest: older readings do not count",
         {{20.0, 20.0, 20.0, 20.0, 20.0, 99.0}, {22.0, 21.0, 22.0, 21.0, 22.0}},
         Refusal::None,
         20.8,
         {0.8, -0.8}},
        {"a probe read fewer times uses what it has",
         {{20.0, 20.5}, {21.25}},
         Refusal::None,
         20.75,
         {0.5, -0.5}},
        {"probes that already agree change nothing", {{20.0}, {20.0}}, Refusal::None, 20.0, {0.0, 0.0}},
        {"one probe alone", {{20.0}}, Refusal::TooFew, 0.0, {}},
        {"no probe", {}, Refusal::TooFew, 0.0, {}},
        {"a probe without a reading", {{20.0}, {}}, Refusal::NoReading, 0.0, {}},
        {"a probe far from the others", {{20.0}, {20.0}, {40.0}}, Refusal::TooFar, 80.0 / 3, {}},
    };
    for (const Case& c : cases) {
        const Equalise::Result r = Equalise::offsets(c.readings);
        EXPECT_EQ(r.refusal, c.refusal) << c.what;
        if (c.refusal == Refusal::None || c.refusal == Refusal::TooFar) {
            EXPECT_NEAR(r.mean, c.mean, 1e-9) << c.what;
        }
        ASSERT_EQ(r.changes.size(), c.changes.size()) << c.what;
        for (std::size_t i = 0; i < c.changes.size(); ++i)
            EXPECT_NEAR(r.changes[i], c.changes[i], 1e-9) << c.what << " #" << i;
    }
}

TEST(Equalise, TheLimitLiesAtTheLargestChange)
{
    // 5 °C exactly is allowed; beyond it the farthest probe is named.
    EXPECT_EQ(Equalise::offsets({{10.0}, {20.0}}).refusal, Refusal::None);
    const Equalise::Result far = Equalise::offsets({{10.0}, {10.0}, {10.0}, {22.0}});
    EXPECT_EQ(far.refusal, Refusal::TooFar);
    EXPECT_EQ(far.farthest, 3U);
    EXPECT_DOUBLE_EQ(far.farthestBy, 9.0);
}
