#include "core/PortList.h"

#include <gtest/gtest.h>

TEST(PortList, SplitsAndSkipsWhatIsNotAPort)
{
    struct Case
    {
        const char* text;
        std::vector<std::pair<const char*, int>> ports;
    };
    const Case cases[] = {
        {"COM1:COM3:COM12", {{"COM1", 1}, {"COM3", 3}, {"COM12", 12}}},
        {"", {}},
        {"::COM2::", {{"COM2", 2}}},
        {"COM0:COM256:COM255:com4:COMx:LPT1:COM:COM-1:COM 5", {{"COM255", 255}}},
        // A port shown by a name of its own (the kernel's bus masters); a name never stands without a
        // number, nor is an empty one taken.
        {"COM97:COM129=w1 bus 1:COM130=w1 bus 2", {{"COM97", 97}, {"w1 bus 1", 129}, {"w1 bus 2", 130}}},
        {"=w1 bus 1:COMx=w1 bus 1:COM256=w1 bus 128:COM131=:COM132= :COM3", {{"COM3", 3}}},
    };
    for (const Case& c : cases) {
        const QList<PortEntry> got = parsePortList(QString::fromLatin1(c.text));
        ASSERT_EQ(got.size(), static_cast<qsizetype>(c.ports.size())) << c.text;
        for (size_t i = 0; i < c.ports.size(); ++i) {
            EXPECT_EQ(got[i].caption, QString::fromLatin1(c.ports[i].first));
            EXPECT_EQ(got[i].number, c.ports[i].second);
        }
    }
}
