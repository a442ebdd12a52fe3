#include "core/VersionInfo.h"

#include "BuildVersion.h"

#include <gtest/gtest.h>

namespace {
VersionInfo withFileVersion(const char* fileVersion)
{
    return VersionInfo(
        VersionTable::withStrings({{QStringLiteral("FileVersion"), QString::fromUtf8(fileVersion)}}));
}
} // namespace

TEST(VersionInfo, TheProgramsOwnTable)
{
    // Constructed without a table, VersionInfo reads the program's own.
    const VersionInfo info;
    EXPECT_EQ(info.ProductName, QString::fromUtf8(kBuildProductName));
    EXPECT_EQ(info.CompanyName, QStringLiteral("???"));
    EXPECT_EQ(info.Version.Major, kBuildVersionMajor);
    EXPECT_EQ(info.Version.Minor, kBuildVersionMinor);
    EXPECT_EQ(info.Version.Release, kBuildVersionRelease);
    EXPECT_EQ(info.Version.Build, kBuildVersionBuild);
    // Str is the short form for display, while the FileVersion string below keeps the full text.
    EXPECT_EQ(info.Version.Str, QLatin1String(kBuildVersionShown));
    EXPECT_EQ(info.versionString(QStringLiteral("FileVersion")), QLatin1String(kBuildVersion));
    EXPECT_EQ(info.versionString(QStringLiteral("ProductVersion")), QString::fromUtf8(kBuildProductVersion));
}

TEST(VersionInfo, FileVersions)
{
    const struct
    {
        const char* fileVersion;
        std::uint32_t major, minor, release, build;
        const char* str;
    } cases[] = {
        {"2.1.0.15", 2, 1, 0, 15, "2.1"},
        {"10.0.0.0", 10, 0, 0, 0, "10.0"},
        {"4294967295.7.1.1", 4294967295u, 7, 1, 1, "4294967295.7"},
        // Not four numbers: whatever is a number is kept, the rest is 0, and the text is "???"
        // unless the first two are numbers.
        {"5.10", 5, 10, 0, 0, "5.10"},
        {"3.x.1.1", 3, 0, 1, 1, "???"},
        {"7", 7, 0, 0, 0, "???"},
        {"1.2.3.4.5", 1, 2, 3, 0, "1.2"},
        {"-1.2.3.4", 0, 2, 3, 4, "???"},
        {"4294967296.1.0.0", 0, 1, 0, 0, "???"},
        {"", 0, 0, 0, 0, "???"},
    };
    for (const auto& c : cases) {
        const VersionInfo info = withFileVersion(c.fileVersion);
        EXPECT_EQ(info.Version.Major, c.major) << c.fileVersion;
        EXPECT_EQ(info.Version.Minor, c.minor) << c.fileVersion;
        EXPECT_EQ(info.Version.Release, c.release) << c.fileVersion;
        EXPECT_EQ(info.Version.Build, c.build) << c.fileVersion;
        EXPECT_EQ(info.Version.Str.toStdString(), c.str) << c.fileVersion;
    }
}

TEST(VersionInfo, MissingStringsAndTranslations)
{
    // A missing or empty string, and every string when there is no usable translation.
    const VersionInfo noFileVersion(VersionTable::withStrings({{QStringLiteral("ProductName"), QString()}}));
    EXPECT_EQ(noFileVersion.ProductName, QStringLiteral("???"));
    EXPECT_EQ(noFileVersion.Version.Str, QStringLiteral("???"));

    VersionTable shortTranslation =
        VersionTable::withStrings({{QStringLiteral("ProductName"), QStringLiteral("KP36")}});
    // One byte short, the translation names no string table, so ProductName is not found although
    // the table holds it.
    shortTranslation.translation.chop(1);
    EXPECT_EQ(VersionInfo(shortTranslation).ProductName, QStringLiteral("???"));

    // Only the first translation counts, its halves read language first: 19 04 E3 04 names "041904E3".
    VersionTable russian;
    russian.translation = QByteArray::fromHex("1904e304"
                                              "0904e404");
    russian.stringTables[QStringLiteral("041904E3")][QStringLiteral("ProductName")] = QStringLiteral("КП36");
    // The second translation has a table too, with the name in Latin letters; the Cyrillic result
    // shows that the first was used.
    russian.stringTables[QStringLiteral("040904E4")][QStringLiteral("ProductName")] = QStringLiteral("KP36");
    EXPECT_EQ(VersionInfo(russian).ProductName, QStringLiteral("КП36"));
}
