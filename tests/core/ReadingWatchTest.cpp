#include "core/ReadingWatch.h"
#include "core/Types.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
constexpr double kFail = kNoReading;
constexpr double kLow = 10.0;
constexpr double kHigh = 30.0;

struct Step
{
    double t;
    bool watched;
    std::optional<bool> alarm; // what the step says of the alarm
    bool failureBegins;
};

struct WatchCase
{
    const char* name;
    std::vector<Step> steps;
};

const WatchCase kWatchCases[] = {
    // Inside the range, or on its ends, nothing happens; leaving it begins the alarm once, coming back
    // ends it once.
    {"leaves and comes back",
     {{20, true, {}, false},
      {30, true, {}, false},
      {30.0625, true, true, false},
      {35, true, {}, false},
      {10, true, false, false},
      {9.9375, true, true, false}}},
    // Unwatched, nothing is an alarm; unwatching ends one, watching again begins it.
    {"watching switched",
     {{40, false, {}, false}, {40, true, true, false}, {40, false, false, false}, {-5, true, true, false}}},
    // A failure leaves the alarm as it is; a streak is said once, and again after a good reading.
    {"failure streaks",
     {{kFail, true, {}, true},
      {kFail, true, {}, false},
      {40, true, true, false},
      {kFail, true, {}, true},
      {20, true, false, false},
      {kFail, true, {}, true}}},
};
} // namespace

TEST(ReadingWatch, SaysWhenTheAlarmBeginsAndEndsAndWhenAFailureStreakBegins)
{
    for (const WatchCase& c : kWatchCases) {
        ReadingWatch watch;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            const ReadingWatch::Events events = watch.take(s.t, s.watched, kLow, kHigh);
            EXPECT_EQ(events.alarm, s.alarm) << c.name << ", step " << i;
            EXPECT_EQ(events.failureBegins, s.failureBegins) << c.name << ", step " << i;
        }
    }
}
