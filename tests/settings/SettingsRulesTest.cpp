#include "settings/SettingsRules.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

namespace {
struct Stored
{
    const char* section;
    const char* name;
    RegValue value;
};

RegValue sz(const char* text)
{
    return RegValue::fromText(QString::fromUtf8(text));
}
RegValue dword(std::uint32_t v)
{
    return RegValue::fromDword(v);
}
RegValue dbl(double v)
{
    return RegValue::fromDouble(v);
}

Settings load(const std::vector<Stored>& stored)
{
    return readSettings([&stored](const QString& section, const QString& name) -> std::optional<RegValue> {
        for (const Stored& s : stored)
            if (section == QLatin1String(s.section) && name == QLatin1String(s.name))
                return s.value;
        return std::nullopt;
    });
}

std::string describe(const Settings& s)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < s.values.size() && i < kSettingTable.size(); ++i) {
        const SettingValue& v = s.values[i];
        out << kSettingTable[i].name << ' ';
        if (const auto* n = std::get_if<std::uint32_t>(&v))
            out << (kSettingTable[i].kind == SettingKind::Integer ? std::hex : std::dec) << *n << std::dec;
        else if (const auto* d = std::get_if<double>(&v))
            out << *d;
        else
            out << '"' << std::get<QString>(v).toStdString() << '"';
        out << ' ';
    }
    return out.str();
}

struct Case
{
    const char* what;
    std::vector<Stored> stored;
    // What differs from the defaults after loading.
    std::function<void(Settings&)> expect;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> kCases = {
        {"first start", {}, [](Settings&) {}},
        // The port, taken modulo 256 before its check.
        {"PORT 0", {{"GENERAL", "PORT", dword(0)}}, [](Settings&) {}},
        {"PORT 256", {{"GENERAL", "PORT", dword(256)}}, [](Settings&) {}},
        {"PORT 255", {{"GENERAL", "PORT", dword(255)}}, [](Settings& s) { s["PORT"] = 255u; }},
        {"PORT 257", {{"GENERAL", "PORT", dword(257)}}, [](Settings&) {}},
        {"PORT 300", {{"GENERAL", "PORT", dword(300)}}, [](Settings& s) { s["PORT"] = 44u; }},
        {"PORT -212 as text", {{"GENERAL", "PORT", sz("-212")}}, [](Settings& s) { s["PORT"] = 44u; }},
        {"PORT \"3\"", {{"GENERAL", "PORT", sz("3")}}, [](Settings& s) { s["PORT"] = 3u; }},
        // The logging period.
        {"PeriodSave 0", {{"OPTIONS", "PeriodSave", dword(0)}}, [](Settings&) {}},
        {"PeriodSave 1", {{"OPTIONS", "PeriodSave", dword(1)}}, [](Settings&) {}},
        {"PeriodSave 2", {{"OPTIONS", "PeriodSave", dword(2)}}, [](Settings& s) { s["PeriodSave"] = 2u; }},
        {"PeriodSave 3", {{"OPTIONS", "PeriodSave", dword(3)}}, [](Settings& s) { s["PeriodSave"] = 2u; }},
        {"PeriodSave 31", {{"OPTIONS", "PeriodSave", dword(31)}}, [](Settings& s) { s["PeriodSave"] = 30u; }},
        {"PeriodSave 60", {{"OPTIONS", "PeriodSave", dword(60)}}, [](Settings& s) { s["PeriodSave"] = 30u; }},
        {"PeriodSave 258",
         {{"OPTIONS", "PeriodSave", dword(258)}},
         [](Settings& s) { s["PeriodSave"] = 2u; }},
        // The chart range and the permitted range.
        {"LoT -60", {{"LIMITS", "LoT", dbl(-60.0)}}, [](Settings&) {}},
        {"LoT 124.5", {{"LIMITS", "LoT", dbl(124.5)}}, [](Settings&) {}},
        {"HiT -54.5", {{"LIMITS", "HiT", dbl(-54.5)}}, [](Settings&) {}},
        {"LoT 100, HiT 50 exchanged",
         {{"LIMITS", "LoT", dbl(100.0)}, {"LIMITS", "HiT", dbl(50.0)}},
         [](Settings& s) {
             s["LoT"] = 50.0;
             s["HiT"] = 100.0;
         }},
        {"LoT 124, HiT 124.5 too close",
         {{"LIMITS", "LoT", dbl(124.0)}, {"LIMITS", "HiT", dbl(124.5)}},
         [](Settings&) {}},
        {"LoT 124, HiT 125 kept",
         {{"LIMITS", "LoT", dbl(124.0)}, {"LIMITS", "HiT", dbl(125.0)}},
         [](Settings& s) { s["LoT"] = 124.0; }},
        {"LoT not a number",
         {{"LIMITS", "LoT", dbl(std::numeric_limits<double>::quiet_NaN())}, {"LIMITS", "HiT", dbl(30.0)}},
         [](Settings& s) { s["HiT"] = 30.0; }},
        {"HiL infinite", {{"LEVELS", "HiL", dbl(std::numeric_limits<double>::infinity())}}, [](Settings&) {}},
        {"LoL 100, HiL 50 exchanged",
         {{"LEVELS", "LoL", dbl(100.0)}, {"LEVELS", "HiL", dbl(50.0)}},
         [](Settings& s) {
             s["LoL"] = 50.0;
             s["HiL"] = 100.0;
         }},
        {"LoL 20.5, HiL 21 too close",
         {{"LEVELS", "LoL", dbl(20.5)}, {"LEVELS", "HiL", dbl(21.0)}},
         [](Settings&) {}},
        // Flags: any nonzero integer is set; text that is not a number is the default.
        {"flag \"2\"", {{"GENERAL", "AutoRun", sz("2")}}, [](Settings& s) { s["AutoRun"] = 1u; }},
        {"flag dword 5", {{"GENERAL", "AutoRun", dword(5)}}, [](Settings& s) { s["AutoRun"] = 1u; }},
        {"flag \"yes\"",
         {{"GENERAL", "AutoRun", sz("yes")}, {"OPTIONS", "HideInTray", sz("yes")}},
         [](Settings&) {}},
        {"flags \"0\"",
         {{"GENERAL", "ControlT", sz("0")}, {"OPTIONS", "ShowTempInTray", dword(0)}},
         [](Settings& s) {
             s["ControlT"] = 0u;
             s["ShowTempInTray"] = 0u;
         }},
        // Colours and text.
        {"colours",
         {{"COLORS", "TempValueColor", dword(0x123456)},
          {"COLORS", "HPTColor", sz(" 65280 ")},
          {"COLORS", "LPTColor", dword(0xFFFFFFFF)}},
         [](Settings& s) {
             s["TempValueColor"] = 0x123456u;
             s["HPTColor"] = 0x00FF00u;
             s["LPTColor"] = 0xFFFFFFFF;
         }},
        {"FileSave as expandable text",
         {{"OPTIONS", "FileSave", RegValue::fromText(QStringLiteral("$HOME/t.csv"), RegType::ExpandSz)}},
         [](Settings& s) { s["FileSave"] = QStringLiteral("$HOME/t.csv"); }},
        // Publishing: the flags and the port are dwords; a port outside TCP's and a topic that cannot be
        // published under give the defaults; spaces around a topic are dropped.
        {"MQTT taken",
         {{"MQTT", "Use", dword(1)},
          {"MQTT", "Port", dword(8883)},
          {"MQTT", "TLS", dword(1)},
          {"MQTT", "Host", sz("broker.lan")},
          {"MQTT", "BaseTopic", sz(" home/kp36 ")}},
         [](Settings& s) {
             s["Use"] = 1u;
             s["Port"] = 8883u;
             s["TLS"] = 1u;
             s["Host"] = QStringLiteral("broker.lan");
             s["BaseTopic"] = QStringLiteral("home/kp36");
         }},
        {"MQTT corrected",
         {{"MQTT", "Port", dword(0)},
          {"MQTT", "BaseTopic", sz("home/+/kp36")},
          {"MQTT", "DiscoveryPrefix", sz("")},
          {"MQTT", "BirthTopic", sz("homeassistant/#")}},
         [](Settings&) {}},
        {"MQTT port too high", {{"MQTT", "Port", dword(65536)}}, [](Settings&) {}},
        // The export: its port outside TCP's gives its default, an empty address this computer only.
        {"Prometheus taken",
         {{"PROMETHEUS", "Export", dword(1)},
          {"PROMETHEUS", "Address", sz(" 0.0.0.0 ")},
          {"PROMETHEUS", "ListenPort", dword(19036)},
          {"PROMETHEUS", "TextFile", sz("/tmp/kp36.prom")}},
         [](Settings& s) {
             s["Export"] = 1u;
             s["Address"] = QStringLiteral("0.0.0.0");
             s["ListenPort"] = 19036u;
             s["TextFile"] = QStringLiteral("/tmp/kp36.prom");
         }},
        {"Prometheus corrected",
         {{"PROMETHEUS", "Address", sz("  ")}, {"PROMETHEUS", "ListenPort", dword(70000)}},
         [](Settings&) {}},
        // Values that cannot be read as their kind read as missing.
        {"wrong types",
         {{"GENERAL", "SignalUse", RegValue::fromBinary("\x01")},
          {"GENERAL", "PORT", RegValue{RegType::Dword, QByteArray("\x05\x00\x00", 3)}},
          {"COLORS", "TempColor", RegValue::fromText(QStringLiteral("5"), RegType::ExpandSz)},
          {"COLORS", "StopColor", sz("99999999999")},
          {"LIMITS", "LoT", dword(5)},
          {"LIMITS", "HiT", RegValue::fromBinary(QByteArray(4, '\0'))},
          {"LEVELS", "LoL", sz("20.0")},
          {"LEVELS", "HiL", RegValue{7, dbl(30.0).data}},
          {"OPTIONS", "FileSave", dword(7)}},
         [](Settings&) {}},
    };
    return kCases;
}
} // namespace

TEST(SettingsRules, DefaultsOfAFirstStart)
{
    const struct
    {
        const char* name;
        SettingValue value;
    } defaults[] = {
        // COM1; logging on, every reading, into a file named for the day.
        {"PORT", 1u},
        {"Save", 1u},
        {"FileType", 0u},
        {"PeriodSave", 1u},
        // Chart and permitted range: the sensors' whole range.
        {"LoT", -55.0},
        {"HiT", 125.0},
        {"LoL", -55.0},
        {"HiL", 125.0},
        // Colours as TColor (0x00BBGGRR): the curve orange, the stopped indicator pink.
        {"TempColor", tcolorFromRgb(255, 128, 0)},
        {"StopColor", tcolorFromRgb(255, 206, 231)},
    };
    const Settings s = load({});
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(s[d.name] == d.value) << describe(s);
    }
}

TEST(SettingsRules, LoadingTable)
{
    for (const Case& c : cases()) {
        Settings expected;
        c.expect(expected);
        const Settings loaded = load(c.stored);
        EXPECT_EQ(describe(loaded), describe(expected)) << c.what;
        EXPECT_TRUE(loaded == expected) << c.what; // also catches what the description rounds
    }
}

TEST(SettingsRules, IntegersKeepTheirTextType)
{
    const struct
    {
        std::int32_t value;
        std::optional<RegValue> stored;
        RegValue written;
    } cases[] = {
        // An integer stored as text stays text, whatever the text was.
        {3, sz("7"), sz("3")},
        {-1, sz("x"), sz("-1")},
        // A new one, or one stored as a DWORD, is a DWORD.
        {3, std::nullopt, dword(3)},
        {3, dword(9), dword(3)},
        // An integer stored as some other type is replaced by a proper one.
        {3, RegValue::fromText(QStringLiteral("7"), RegType::ExpandSz), dword(3)},
        {3, RegValue::fromBinary("\x07"), dword(3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(integerValue(c.value, c.stored), c.written);
    }
}

TEST(SettingsRules, WritesEveryKeyInOrderWithItsType)
{
    std::vector<std::pair<QString, RegValue>> written;
    Settings s;
    s["ControlT"] = 0u;
    s["FileSave"] = QStringLiteral("/data/t.csv");
    writeSettings(
        s, [](const QString&, const QString&) { return std::optional<RegValue>(); },
        [&written](const QString& section, const QString& name, const RegValue& v) {
            written.emplace_back(section + u'/' + name, v);
        });
    ASSERT_EQ(written.size(), kSettingTable.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(written[i].first, QString::fromLatin1(kSettingTable[i].section) + u'/' +
                                        QString::fromLatin1(kSettingTable[i].name));

    const struct
    {
        const char* name;
        RegValue value;
    } spots[] = {
        // Flags as text, a default one and a changed one.
        {"SignalUse", sz("1")},
        {"ControlT", sz("0")},
        // The port and the colours as DWORDs.
        {"PORT", dword(1)},
        {"TempColor", dword(0x0080FF)},
        // Temperatures as the 8 bytes of a double: -55.
        {"LoT", RegValue::fromBinary(QByteArray::fromHex("0000000000804bc0"))},
        // The file name as text.
        {"FileSave", sz("/data/t.csv")},
    };
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.name);
        const auto row = std::find_if(kSettingTable.begin(), kSettingTable.end(), [&](const SettingRow& r) {
            return std::string_view(r.name) == spot.name;
        });
        ASSERT_NE(row, kSettingTable.end());
        EXPECT_EQ(written[static_cast<std::size_t>(row - kSettingTable.begin())].second, spot.value);
    }
}
