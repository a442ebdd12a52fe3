#include "core/ReadingWatch.h"
#include "core/Types.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
constexpr double kFail = kNoReading;
constexpr double kLow = 10.0;
constexpr double kHigh = 30.0;

// What one reading says: the alarm's state when it is told ("on", "off" or none), and which event it is.
enum class Said { Nothing, AlarmBegins, AlarmEnds, FailureBegins, StateOnly };

struct Step
{
    double t;
    bool watched;
    std::optional<bool> alarm;
    Said said;
};

struct WatchCase
{
    const char* name;
    std::vector<Step> steps;
};

constexpr Said N = Said::Nothing;
constexpr Said B = Said::AlarmBegins;
constexpr Said E = Said::AlarmEnds;
constexpr Said F = Said::FailureBegins;
constexpr Said S = Said::StateOnly;

const WatchCase kWatchCases[] = {
    // The first good reading tells the state without an event; inside the range or on its ends nothing
    // more happens; leaving it begins the alarm once, coming back ends it once.
    {"leaves and comes back",
     {{20, true, false, S},
      {30, true, {}, N},
      {30.0625, true, true, B},
      {35, true, {}, N},
      {10, true, false, E},
      {9.9375, true, true, B}}},
    // Out of range from the first reading: that is the alarm's beginning.
    {"starts outside", {{40, true, true, B}, {40, true, {}, N}}},
    // Unwatched, nothing is an alarm; unwatching ends one, watching again begins it.
    {"watching switched",
     {{40, false, false, S}, {40, true, true, B}, {40, false, false, E}, {-5, true, true, B}}},
    // A failure leaves the alarm as it is; a streak is said once, and again after a good reading.
    {"failure streaks",
     {{kFail, true, {}, F},
      {kFail, true, {}, N},
      {40, true, true, B},
      {kFail, true, {}, F},
      {20, true, false, E},
      {kFail, true, {}, F}}},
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
            EXPECT_EQ(events.alarmBegins, s.said == B) << c.name << ", step " << i;
            EXPECT_EQ(events.alarmEnds, s.said == E) << c.name << ", step " << i;
            EXPECT_EQ(events.failureBegins, s.said == F) << c.name << ", step " << i;
        }
    }
}
