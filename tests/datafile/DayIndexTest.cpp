#include "datafile/DayIndex.h"

#include <gtest/gtest.h>

namespace {
const QDate kDay(2026, 12, 15);

// Each index text and the entries it gives: damaged lines are passed over, and an entry that does not
// follow the ones before (the file cut short and written again, the clock set back) is the later word.
TEST(DayIndexTest, ReadsTheEntriesAndTakesTheLaterWordWhereTheyDoNotFollow)
{
    const struct
    {
        const char* text;
        std::vector<DayStart> starts;
    } cases[] = {
        {"2026-12-15,0\n2026-12-16,270\n", {{kDay, 0}, {kDay.addDays(1), 270}}},
        {"2026-12-15,0\n2026-12-16,27", {{kDay, 0}}}, // a write cut short
        {"garbage\n2026-12-15,x\n2026-13-01,5\n2026-12-15,-1\n2026-12-16,9\n", {{kDay.addDays(1), 9}}},
        {"2026-12-15,0\n2026-12-16,500\n2026-12-17,300\n",
         {{kDay, 0}, {kDay.addDays(2), 300}}},                                         // cut, rewritten
        {"2026-12-15,0\n2026-12-16,500\n2026-12-14,600\n", {{kDay.addDays(-1), 600}}}, // clock set back
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDayIndex(c.text), c.starts);
    }
    EXPECT_EQ(formatDayStart({kDay, 1234}), QByteArray("2026-12-15,1234\n"));
}
} // namespace
