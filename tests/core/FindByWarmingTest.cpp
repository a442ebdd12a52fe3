#include "core/FindByWarming.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
struct Case
{
    const char* what;
    std::vector<std::vector<double>> series;
    std::optional<std::size_t> found;
};
} // namespace

TEST(FindByWarming, NamesTheProbeThatRisesClearlyFastest)
{
    const std::optional<std::size_t> none;
    const std::vector<Case> cases = {
        {"nothing read yet", {{}, {}}, none},
        {"one reading each", {{20.0}, {21.0}}, none},
        {"noise of a sixteenth either way", {{20.0, 20.0625, 20.0, 20.0625}, {21.0, 20.9375, 21.0}}, none},
        {"the second probe warmed in hand",
         {{20.0, 20.0, 20.0625, 20.0}, {20.0, 20.3, 20.7, 21.2}, {19.0, 19.0, 19.0, 19.0}},
         1},
        {"a rise of exactly the threshold counts", {{20.0, 20.5}, {20.0, 20.0}}, 0},
        {"just below the threshold does not", {{20.0, 20.4375}, {20.0, 20.0}}, none},
        {"two probes warming together: neither", {{20.0, 20.6, 21.0}, {20.0, 20.5, 20.8}}, none},
        {"twice the second's rise is clear enough", {{20.0, 21.0}, {20.0, 20.5}}, 0},
        {"a rise spread over more than the window is not fast",
         {{20.0, 20.1, 20.2, 20.3, 20.4, 20.5, 20.6}, {20.0, 20.0}},
         none},
        {"the rise is measured from the lowest of the window, not the first",
         {{22.0, 20.0, 20.0, 20.8}, {20.0, 20.0}},
         0},
        {"a probe that cools is not the one held", {{25.0, 24.0, 23.0}, {20.0, 20.0, 20.0}}, none},
        {"a probe read less often still counts", {{20.0, 20.0, 20.0, 20.0}, {20.0, 21.0}}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindByWarming::warmest(c.series), c.found) << c.what;
}

TEST(FindByWarming, RiseIsTheNewestAboveTheLowestOfTheLastFive)
{
    const std::vector<double> r = {10.0, 30.0, 20.0, 20.5, 21.0, 22.0};
    EXPECT_DOUBLE_EQ(FindByWarming::rise(r), 2.0); // 10 lies beyond the window of five
    EXPECT_DOUBLE_EQ(FindByWarming::rise(std::vector<double>{21.0}), 0.0);
    EXPECT_DOUBLE_EQ(FindByWarming::rise(std::vector<double>{21.0, 20.0}), 0.0);
}
