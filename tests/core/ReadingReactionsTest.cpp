// The one rule a reading is judged by (ReadingWatch) and what each listener does with it
// (ReadingReactions), as a run of readings: the window's alarm, the tray's balloon, the broker's alarm
// state, and the event of the alarm command and the journal.
#include "core/ReadingReactions.h"
#include "core/ReadingWatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
using Event = ReadingReactions::Event;
constexpr double kFail = kNoReading;

struct Step
{
    const char* what;
    double t;
    double low;
    double high;
    // What each reaction does.
    bool windowAlarm;
    bool balloon;
    std::optional<bool> brokerAlarm;
    Event event;
    bool failureEnds;
};

// One run, watched throughout; the permitted range is 10..30 until it is changed.
const std::vector<Step> kRun = {
    {"in range: the broker learns the state", 20, 10, 30, false, false, false, Event::None, false},
    {"out of range: the alarm begins", 31, 10, 30, true, false, true, Event::Alarm, false},
    {"still out: nothing new but the window's alarm going on",
     32,
     10,
     30,
     true,
     false,
     {},
     Event::None,
     false},
    // The one deliberate difference: the window silences its alarm, the broker keeps the state.
    {"a failure: the streak begins", kFail, 10, 30, false, true, {}, Event::Failure, false},
    {"the streak goes on: said once", kFail, 10, 30, false, false, {}, Event::None, false},
    // The streak was told in between, so the alarm begins again for the window and the command alike,
    // while the broker's state never changed.
    {"out again after the streak", 33, 10, 30, true, false, {}, Event::Alarm, true},
    {"back in range: the alarm ends", 25, 10, 30, false, false, false, Event::Normal, false},
    {"the range changed under the same reading: out", 25, 10, 24, true, false, true, Event::Alarm, false},
    {"a failure while out", kFail, 10, 24, false, true, {}, Event::Failure, false},
    {"back in range after the streak: the alarm ends", 20, 10, 24, false, false, false, Event::Normal, true},
    {"a failure while in range", kFail, 10, 24, false, true, {}, Event::Failure, false},
    {"in range after the streak: only the streak ends", 20, 10, 24, false, false, {}, Event::None, true},
};
} // namespace

TEST(ReadingReactions, EachListenerCarriesOutTheOneRule)
{
    ReadingWatch watch;
    for (const Step& s : kRun) {
        SCOPED_TRACE(s.what);
        Reading r;
        r.sensor = QStringLiteral("2891A2B3C4D5E6F7");
        r.t = s.t;
        r.watched = true;
        r.low = s.low;
        r.high = s.high;
        r.meaning = watch.take(r.t, r.watched, r.low, r.high);
        const ReadingReactions reactions = reactionsTo(r);
        EXPECT_EQ(reactions.windowAlarm, s.windowAlarm);
        EXPECT_EQ(reactions.balloon, s.balloon);
        EXPECT_EQ(reactions.brokerAlarm, s.brokerAlarm);
        EXPECT_EQ(reactions.event, s.event);
        EXPECT_EQ(r.meaning.failureEnds, s.failureEnds);
        // The window's alarm and the alarm state the broker holds agree whenever a reading is known.
        if (!r.failed()) {
            EXPECT_EQ(watch.alarmOn(), s.windowAlarm);
        }
    }
}

// Unwatched, nothing is an alarm for any listener; a failure streak is still one.
TEST(ReadingReactions, UnwatchedOnlyFailuresAreNews)
{
    ReadingWatch watch;
    const double readings[] = {40, kFail, kFail, -5};
    const Event events[] = {Event::None, Event::Failure, Event::None, Event::None};
    for (std::size_t i = 0; i < std::size(readings); ++i) {
        Reading r;
        r.t = readings[i];
        r.low = 10;
        r.high = 30;
        r.meaning = watch.take(r.t, false, r.low, r.high);
        const ReadingReactions reactions = reactionsTo(r);
        EXPECT_FALSE(reactions.windowAlarm) << i;
        EXPECT_EQ(reactions.brokerAlarm, i == 0 ? std::optional<bool>(false) : std::nullopt) << i;
        EXPECT_EQ(reactions.event, events[i]) << i;
    }
}
